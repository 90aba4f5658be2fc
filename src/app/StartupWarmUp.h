#pragma once

#include <QFuture>

// One-time set-up that the first paint needs and that any thread may do: the
// font list, the image format plugins and the locale's calendar data. Made
// before the store loads, it runs on a worker while the notes are read, so the
// main thread finds it done when it builds and paints the window. Destroyed
// before the application object, it waits for the worker, which uses the
// application's font database.
class StartupWarmUp
{
public:
    StartupWarmUp();
    ~StartupWarmUp();

    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

    // The fonts the main window measures as it is built, for the main
    // thread: a thread's fonts are its own. Meant for the wait on the store.
    static void loadWindowFonts();

private:
    QFuture<void> m_done;
};
