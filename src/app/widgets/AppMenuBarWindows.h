#pragma once

#include "tray/MenuBarWindows.h"

class QuilletApp;

// The quick panel's window requests, answered by the window activator, the
// application's settings window and its quit.
class AppMenuBarWindows : public MenuBarWindows
{
public:
    explicit AppMenuBarWindows(QuilletApp *app) : m_app(app) {}

    void bringMainWindowToFront() override;
    void activateApplication() override;
    void focusMainWindow() override;
    void placeMainWindowInRightThird() override;
    void openSettingsWindow() override;
    void quitApplication() override;

private:
    QuilletApp *m_app;
};
