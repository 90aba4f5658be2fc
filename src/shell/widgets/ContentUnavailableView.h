#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What a list shows instead of rows when it has none: a symbol with a label,
// a description below and, optionally, one button.
class ContentUnavailableView : public QWidget
{
    Q_OBJECT

public:
    explicit ContentUnavailableView(QWidget *parent = nullptr);

    // An empty actionTitle shows no button.
    void setContent(const QString &symbol, const QString &label, const QString &description,
                    const QString &actionTitle = {});

    QString label() const;
    QString description() const;
    QPushButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void actionTriggered();

private:
    QLabel *m_symbol;
    QLabel *m_label;
    QLabel *m_description;
    QPushButton *m_action;
};
