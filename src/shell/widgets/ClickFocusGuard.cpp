#include "ClickFocusGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QWindow>

namespace {

bool isGuardedButton(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) != nullptr;
}

// The button a widget is, or is part of.
bool isInGuardedButton(const QWidget *widget)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (isGuardedButton(widget))
            return true;
    }
    return false;
}

bool canTakeTheKeyboard(const QWidget *widget, const QWidget *window)
{
    return widget && widget->window() == window && widget->isVisible() && widget->isEnabled();
}

} // namespace

void ClickFocusGuard::install()
{
    if (!qApp || qApp->findChild<ClickFocusGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new ClickFocusGuard(qApp));
}

ClickFocusGuard::ClickFocusGuard(QObject *parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &ClickFocusGuard::focusChanged);
}

bool ClickFocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // A button is polished before it is first shown, after its owner set its focus policy.
        if (auto *button = qobject_cast<QAbstractButton *>(watched); button && (button->focusPolicy() & Qt::ClickFocus))
            button->setFocusPolicy((button->focusPolicy() & Qt::TabFocus) ? Qt::TabFocus : Qt::NoFocus);
        break;
    case QEvent::FocusIn: m_reason = static_cast<QFocusEvent *>(event)->reason(); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType()) {
            pressed(static_cast<QWidget *>(watched));
        } else if (watched->isWindowType()) {
            // A new press reaches its window before Qt hands out the keyboard for it.
            m_movedByPress = false;
            m_beforePress.clear();
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

// A press reaches its widget after Qt gave the keyboard to the first widget
// under the pointer that takes it on a click: for a button that may be a box
// around it that hands the keyboard on to the note.
void ClickFocusGuard::pressed(QWidget *receiver)
{
    const bool moved = std::exchange(m_movedByPress, false);
    QWidget *before = m_beforePress;
    m_beforePress.clear();
    if (moved && isInGuardedButton(receiver) && canTakeTheKeyboard(before, receiver->window()))
        before->setFocus(Qt::OtherFocusReason);
}

void ClickFocusGuard::focusChanged(QWidget *old, QWidget *now)
{
    const Qt::FocusReason reason = std::exchange(m_reason, Qt::NoFocusReason);
    if (reason == Qt::MouseFocusReason) {
        m_movedByPress = true;
        m_beforePress = old;
    }
    if (now && !isGuardedButton(now)) {
        m_home.removeIf([](Homes::iterator entry) { return entry.value().isNull(); });
        m_home.insert(now->window(), now);
    }
    // Qt moves the keyboard of a button that turns disabled or hidden on to the next widget of the chain; a
    // stack of pages takes it from a button that leaves and gives it to the button that takes its place.
    auto *button = qobject_cast<QAbstractButton *>(old);
    if (button && !now)
        m_buttonLeft = button;
    if (!old && m_buttonLeft && reason == Qt::OtherFocusReason)
        button = m_buttonLeft;
    if (now)
        m_buttonLeft.clear();
    if (!button || (button->isEnabled() && button->isVisible()))
        return;
    QWidget *window = button->window();
    if (now && now->window() != window)
        return;
    QWidget *home = m_home.value(window);
    if (home != now && canTakeTheKeyboard(home, window))
        home->setFocus(Qt::OtherFocusReason);
    else if (isGuardedButton(now))
        now->clearFocus();
}
