#pragma once

#include "platform/style/NamedColors.h"

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;

// A message the application raises by itself, shown inside a window as a
// strip (an icon, a bold title, a line or two, its buttons on the right). It
// comes while the user may be typing, so it takes no key: it blocks nothing,
// never takes the keyboard when it appears and has no default button. Its
// buttons are pressed by a click, which does not move the keyboard, or by the
// keyboard once the user tabs to them; pressing one closes the notice and
// hands the keyboard back to where the user had it.
class NoticeStrip : public QFrame
{
    Q_OBJECT

public:
    // Where a window puts a notice; the window owns it from then on.
    using Place = std::function<void(QWidget *notice)>;

    NoticeStrip(const QString &symbol, NamedColor tint, const QString &title, const QString &text,
                QWidget *parent = nullptr);

    QString title() const;
    QString text() const;
    void setText(const QString &text);
    // Adds a button after the others; pressing it runs action, then closes the notice.
    QPushButton *addButton(const QString &text, const QString &objectName, std::function<void()> action = {});

    // Hides the notice and deletes it later.
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void focusMoved(QWidget *from, QWidget *to);
    void applyColors();

    NamedColor m_tint;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_text;
    QWidget *m_buttons;
    // Where the keyboard was before the user moved it into the notice.
    QPointer<QWidget> m_returnFocus;
};
