#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// One permission in the transcription tab: its symbol, name, a granted or
// missing badge and what it is for; while missing, a Request button and a
// gear that opens where the user can change it.
class PermissionRow : public QWidget
{
    Q_OBJECT

public:
    PermissionRow(const QString &title, const QString &description, const QString &symbol, QWidget *parent = nullptr);

    bool isGranted() const { return m_granted; }
    void setGranted(bool granted);

Q_SIGNALS:
    void requestClicked();
    void openSettingsClicked();

private:
    QString m_symbol;
    bool m_granted = false;
    QLabel *m_icon;
    QLabel *m_badge;
    QLabel *m_check;
    QPushButton *m_request;
    QPushButton *m_settings;
};
