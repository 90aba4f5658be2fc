#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// One permission in the transcription tab: its symbol, name, a granted or
// missing badge (or one naming why it is missing) and what it is for; while
// missing, a Request button and a gear that opens where the user can change
// it. Below, what the last request found, once one has been made.
class PermissionRow : public QWidget
{
    Q_OBJECT

public:
    PermissionRow(const QString &title, const QString &description, const QString &symbol, QWidget *parent = nullptr);

    bool isGranted() const { return m_granted; }
    void setGranted(bool granted);
    // Not granted, the badge naming why ("No sound server").
    void setMissing(const QString &badge);
    // What a request found; empty hides it.
    void setFinding(const QString &text);
    // For a row whose request only looks again and whose gear opens something else
    // than the sound settings: the request button's text and the gear's tooltip.
    void setButtonTexts(const QString &request, const QString &settingsToolTip);
    QString finding() const;

Q_SIGNALS:
    void requestClicked();
    void openSettingsClicked();

private:
    void setBadge(bool granted, const QString &badge);

    QString m_symbol;
    bool m_granted = false;
    QLabel *m_icon;
    QLabel *m_badge;
    QLabel *m_check;
    QLabel *m_finding;
    QPushButton *m_request;
    QPushButton *m_settings;
};
