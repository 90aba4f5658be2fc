#include "WindowActivator.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

bool isPanel(const QWidget *widget)
{
    switch (widget->windowType()) {
    case Qt::Window: break;
    default: // dialogs, sheets, tools, popups, tool tips, splash screens, ...
        return true;
    }
    return widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void raiseAndFocus(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWindow *handle = window->windowHandle())
        handle->requestActivate();
}

} // namespace

WindowActivator &WindowActivator::shared()
{
    static WindowActivator instance;
    return instance;
}

QWidget *WindowActivator::findMainWindow()
{
    QList<QWidget *> candidates;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!isPanel(widget))
            candidates.append(widget);
    }
    for (QWidget *widget : std::as_const(candidates)) {
        if (widget->objectName().contains(u"main"))
            return widget;
    }
    for (QWidget *widget : std::as_const(candidates)) {
        if (widget->windowTitle() == u"Quillet")
            return widget;
    }
    for (QWidget *widget : std::as_const(candidates)) {
        if (widget->windowTitle() != u"Item-0")
            return widget;
    }
    return nullptr;
}

void WindowActivator::bringMainWindowToFront()
{
    if (QWidget *window = findMainWindow())
        raiseAndFocus(window);
    else if (m_openMainWindowAction)
        m_openMainWindowAction();
    QTimer::singleShot(0, qApp, [this] { activateAndFocus(); });
}

void WindowActivator::activateAndFocus()
{
    if (QWidget *window = findMainWindow(); window && window->isVisible())
        raiseAndFocus(window);
}

void WindowActivator::activateApplication()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        window = findMainWindow();
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    if (QWindow *handle = window->windowHandle())
        handle->requestActivate();
}

QRect WindowActivator::rightThird(const QRect &available)
{
    const int width = available.width() / 3;
    return QRect(available.x() + available.width() - width, available.y(), width, available.height());
}

void WindowActivator::positionMainWindowRightThird()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QWidget *window = findMainWindow();
    if (!screen || !window)
        return;
    const QRect frame = rightThird(screen->availableGeometry());
    // The frame includes the title bar and borders; the geometry does not.
    const QRect current = window->geometry();
    const QRect currentFrame = window->frameGeometry();
    const QMargins decorations(current.left() - currentFrame.left(), current.top() - currentFrame.top(),
                               currentFrame.right() - current.right(), currentFrame.bottom() - current.bottom());
    window->setGeometry(frame - decorations);
}
