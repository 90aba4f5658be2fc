#pragma once

#include "shell/widgets/NoticeStrip.h"

#include <functional>

class AppDelegate;
class AppState;
class ModelContext;
class QObject;

// The launch on this desktop: the app delegate with the real services, the
// routing of notification answers and the permission prompt with its notice.
namespace DesktopLaunch {

struct AppHooks
{
    AppState *appState = nullptr;
    // Holds the settings record, whose recording language the launch check looks for a speech model for.
    ModelContext *context = nullptr;
    std::function<void()> showSettingsWindow;
    std::function<void()> setupMenuBar;
    // Where the launch's notice about what recording lacks goes.
    NoticeStrip::Place placeNotice;
};

// Owned by parent.
AppDelegate *createDelegate(AppHooks hooks, QObject *parent);

} // namespace DesktopLaunch
