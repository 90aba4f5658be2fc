#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

// The message that saving failed, shown inside the main window above its
// columns. It comes by itself, so it takes no key: the keyboard stays where
// the user types. It is read where it is and closed with its OK button, which
// a click presses without taking the keyboard and which the keyboard reaches
// only when the user tabs to it; closing it then hands the keyboard back to
// where it came from.
class SaveFailureNotice : public QFrame
{
    Q_OBJECT

public:
    SaveFailureNotice(const QString &title, const QString &text, QWidget *parent = nullptr);

    QString title() const;
    QString text() const;
    QPushButton *okButton() const { return m_ok; }

    // Hides the notice and deletes it later.
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void focusMoved(QWidget *from, QWidget *to);
    void applyColors();

    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_ok;
    // Where the keyboard was before the user moved it into the notice.
    QPointer<QWidget> m_returnFocus;
};
