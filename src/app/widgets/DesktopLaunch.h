#pragma once

#include <QPointer>
#include <functional>

class AppDelegate;
class AppState;
class QObject;
class QWidget;

// The launch on this desktop: the app delegate with the real services, the
// routing of notification answers and the permission prompt with its alert.
namespace DesktopLaunch {

struct AppHooks
{
    AppState *appState = nullptr;
    std::function<void()> showSettingsWindow;
    std::function<void()> setupMenuBar;
    QPointer<QWidget> alertParent;
};

// Owned by parent.
AppDelegate *createDelegate(AppHooks hooks, QObject *parent);

} // namespace DesktopLaunch
