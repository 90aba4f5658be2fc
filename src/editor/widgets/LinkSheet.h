#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The sheet in which a link is typed: its text and its address. Insert is
// the default button and stays disabled while either field is empty (as
// typed: spaces count); Escape cancels. Window-modal over its parent's window.
class LinkSheet : public QDialog
{
    Q_OBJECT

public:
    explicit LinkSheet(const QString &linkText, QWidget *parent = nullptr);

    QString linkText() const;
    QString linkUrl() const;
    QLineEdit *textField() const { return m_text; }
    QLineEdit *urlField() const { return m_url; }
    QPushButton *insertButton() const { return m_insert; }

private:
    void updateInsert();

    QLineEdit *m_text;
    QLineEdit *m_url;
    QPushButton *m_insert;
};
