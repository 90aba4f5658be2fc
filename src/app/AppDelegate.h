#pragma once

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

class MainQueue;
class Preferences;

// The application's launch, its settings requests and its end. Once the
// store is open, launch() starts the background services in a fixed order;
// the work that may take a while (the permission prompt, the notification
// check, the meeting detector) is queued for the event loop and the launch
// returns at once. Every collaborator is passed in, so the launch can be
// watched with fakes. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static inline const QString kListeningKey = QStringLiteral("listeningForConversations");
    static constexpr int kSilenceCheckIntervalMs = 60 * 1000;
    static constexpr int kOpenSettingsDelayMs = 100;
    static constexpr int kSettingsFollowUpDelayMs = 300;

    struct Collaborators
    {
        // Connects the user's answers to notifications to their routing.
        std::function<void()> listenToNotificationResponses;
        std::function<void()> initializeAnalytics;
        std::function<void()> resetNoteMaximized;
        // The permission prompt; it ends on its own time.
        std::function<void()> requestInitialPermissions;
        // Creates the meeting detector when nothing has yet.
        std::function<void()> obtainMeetingDetector;
        std::function<void()> registerNotificationCategories;
        // Asks whether notifications can be shown and calls done whatever the answer.
        std::function<void(std::function<void()> done)> checkNotificationAvailability;
        std::function<void()> startNotificationPolling;
        std::function<void()> startMeetingDetector;
        std::function<void()> startUpdater;
        std::function<void()> checkSilenceCooldown;
        // Makes closing the main window hide it.
        std::function<void()> attachMainWindow;
        std::function<void()> setupMenuBar;
        std::function<void()> bringMainWindowToFront;
        std::function<void()> showSettingsWindow;
        std::function<void()> endAnalyticsSession;
        std::function<bool()> isAnalyticsInitialized;
        std::function<void()> trackAppClosed;
    };

    // queue and preferences must outlive the delegate.
    AppDelegate(Collaborators collaborators, MainQueue &queue, Preferences &preferences, QObject *parent = nullptr);

    // The launch sequence; the second call does nothing.
    void launch();
    // The launch's queued work waits, in its order, until releaseLaunchWork():
    // the application holds it until the main window is first painted, so
    // that what talks to the sound server or the notification service does
    // not delay that paint. Without a hold it runs on the next turns.
    void holdLaunchWork() { m_holdingLaunchWork = true; }
    void releaseLaunchWork();
    bool hasLaunched() const { return m_launched; }
    // The main window is on screen: the menu bar is set up the first time.
    void mainWindowShown();
    // Brings the main window forward, opens the settings a moment later, then
    // runs then (if any) a moment after that.
    void openSettings(std::function<void()> then = {});
    // At quit: the session ends, then "app_closed" when analytics runs.
    void applicationWillTerminate();

    // Whether the stored listening switch lets the meeting detector start: a
    // missing key or any value but false (or the text "false") counts as true.
    static bool listensForConversations(const Preferences &preferences);

private:
    void queue(const std::function<void()> &work, int delayMs = 0);
    void scheduleSilenceCheck();
    void observeSettingsRequests();
    static void call(const std::function<void()> &work);

    Collaborators m_collaborators;
    MainQueue &m_queue;
    Preferences &m_preferences;
    bool m_launched = false;
    bool m_holdingLaunchWork = false;
    std::vector<std::pair<std::function<void()>, int>> m_heldLaunchWork; // the work and its delay
    bool m_menuBarSetUp = false;
};
