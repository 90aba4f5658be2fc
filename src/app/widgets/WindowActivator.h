#pragma once

#include <QRect>
#include <functional>

class QWidget;

// Brings the application's one main window to the front from any state:
// hidden by its close button, minimised, or behind other applications; when
// there is no main window at all, the action the main window left behind
// reopens it. On Wayland the compositor decides whether the window really
// takes the focus. Main thread only.
class WindowActivator
{
public:
    static WindowActivator &shared();

    // Set each time the main window comes on screen; replaced, never cleared.
    void setOpenMainWindowAction(std::function<void()> action) { m_openMainWindowAction = std::move(action); }
    bool hasOpenMainWindowAction() const { return bool(m_openMainWindowAction); }

    void bringMainWindowToFront();
    // The second, deferred pass: raises and focuses the window that the first
    // pass may only just have opened.
    void activateAndFocus();
    // Activates the application again: the window that is active, else the
    // main window, takes the activation without being raised or reopened.
    void activateApplication();

    // Among the top-level windows that are neither panels, dialogs, popups
    // nor kept above others: the first whose identifier (object name)
    // contains "main", else the first titled "Quillet", else the first plain
    // window not titled "Item-0"; none when there is none.
    static QWidget *findMainWindow();

    // Moves the main window to fill the right third of the screen's available
    // area, full height (on Wayland it is only resized).
    static void positionMainWindowRightThird();
    // The frame that fills the right third of available.
    static QRect rightThird(const QRect &available);

private:
    std::function<void()> m_openMainWindowAction;
};
