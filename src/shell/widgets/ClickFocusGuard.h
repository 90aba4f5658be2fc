#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// Buttons leave the keyboard where it is, as plain buttons do on the desktop
// Quillet's look comes from: a click on a button does not move the keyboard
// (neither to the button nor to a box around it that hands it on to the
// note; Tab still reaches buttons), and a button that holds the keyboard and
// then turns disabled, hidden or replaced by another hands it back to what
// held it before in its window (the note's text, a field), never to the next
// button. One for the application, made by install(); main thread.
class ClickFocusGuard : public QObject
{
    Q_OBJECT

public:
    // Watches every button of the application from now on; a second call does nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ClickFocusGuard(QObject *parent);
    void focusChanged(QWidget *old, QWidget *now);
    void pressed(QWidget *receiver);

    // Per window, the last widget other than a button that held the keyboard.
    using Homes = QHash<const QWidget *, QPointer<QWidget>>;
    Homes m_home;
    Qt::FocusReason m_reason = Qt::NoFocusReason; // why the keyboard moved last
    bool m_movedByPress = false;                  // a press being handed out moved the keyboard...
    QPointer<QWidget> m_beforePress;              // ...away from this widget
    QPointer<QAbstractButton> m_buttonLeft;       // the button that last let the keyboard go to nothing
};
