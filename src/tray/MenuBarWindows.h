#pragma once

// What the quick panel asks of the application's windows. The application
// implements it with its window activator and its settings window; tests
// record the calls.
class MenuBarWindows
{
public:
    virtual ~MenuBarWindows() = default;

    // Activates the application and raises the main window, reopening it when
    // it is gone.
    virtual void bringMainWindowToFront() = 0;
    // Activates the application again, shortly after the main window was brought forward.
    virtual void activateApplication() = 0;
    // The deferred second pass: activates again and focuses the main window.
    virtual void focusMainWindow() = 0;
    // Fills the right third of the screen with the main window.
    virtual void placeMainWindowInRightThird() = 0;
    virtual void openSettingsWindow() = 0;
    // Ends the application.
    virtual void quitApplication() = 0;
};
