#include "PopupClickReplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// A press made here is no window system's: the keyboard goes where a click would put it, by hand.
void giveFocus(QWidget *target)
{
    for (QWidget *widget = target; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

// Sends a press (and its release once the button is up) to the window of the widget at the global point.
void pressAt(const QPointF &global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QWidget *editor)
{
    if (QApplication::activePopupWidget())
        return; // another popup took the press
    // Where the screen shows another program's window over ours, there is none: Qt asks the window system which
    // window it shows at the point (on X11 the X server, down its stack of windows), not our windows' geometry.
    QWidget *target = QApplication::widgetAt(global.toPoint());
    if (!target || (editor && (target == editor || editor->isAncestorOf(target))) || !target->isEnabled())
        return;
    QWidget *top = target->window();
    QWindow *window = top->windowHandle();
    if (!window)
        return;
    // The window the popup leaves is asked to be the active one again (some platforms leave none active).
    top->activateWindow();
    giveFocus(target);
    const QPointF local = window->mapFromGlobal(global);
    const bool held = QGuiApplication::mouseButtons().testFlag(button);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, button, QGuiApplication::mouseButtons() | button,
                      modifiers);
    QCoreApplication::sendEvent(window, &press);
    if (held)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, button, QGuiApplication::mouseButtons(),
                        modifiers);
    QCoreApplication::sendEvent(window, &release);
}

} // namespace

PopupClickReplay::PopupClickReplay(QWidget *popup, QWidget *editor) : QObject(popup), m_editor(editor)
{
    // Qt's own replay, where a platform has one, would press a second time.
    popup->setAttribute(Qt::WA_NoMouseReplay);
    popup->installEventFilter(this);
}

void PopupClickReplay::install(QWidget *popup, QWidget *editor)
{
    new PopupClickReplay(popup, editor);
}

bool PopupClickReplay::eventFilter(QObject *watched, QEvent *event)
{
    auto *popup = qobject_cast<QWidget *>(watched);
    if (!popup || event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QMouseEvent *>(event);
    if (popup->rect().contains(press->position().toPoint()))
        return QObject::eventFilter(watched, event);
    const QPointF global = press->globalPosition();
    const Qt::MouseButton button = press->button();
    const Qt::KeyboardModifiers modifiers = press->modifiers();
    const QPointer<QWidget> editor = m_editor;
    // The popup closes on this press; the press goes on once it has.
    QMetaObject::invokeMethod(
        qApp, [global, button, modifiers, editor] { pressAt(global, button, modifiers, editor); },
        Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
