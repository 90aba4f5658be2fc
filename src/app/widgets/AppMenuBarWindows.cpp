/*
 * Forwards the panel's requests: those about the main window and activation go to the shared
 * activator, settings and quit to the application object. That object is not owned and must
 * outlive this one.
 */
#include "AppMenuBarWindows.h"

#include "QuilletApp.h"
#include "WindowActivator.h"

void AppMenuBarWindows::bringMainWindowToFront()
{
    WindowActivator::shared().bringMainWindowToFront();
}

void AppMenuBarWindows::activateApplication()
{
    WindowActivator::shared().activateApplication();
}

void AppMenuBarWindows::focusMainWindow()
{
    WindowActivator::shared().activateAndFocus();
}

void AppMenuBarWindows::placeMainWindowInRightThird()
{
    WindowActivator::positionMainWindowRightThird();
}

void AppMenuBarWindows::openSettingsWindow()
{
    m_app->showSettingsWindow();
}

void AppMenuBarWindows::quitApplication()
{
    m_app->quit();
}
