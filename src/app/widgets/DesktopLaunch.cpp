/*
 * Wires the shared services into the callbacks that AppDelegate, NotificationRouter and
 * PermissionPrompt work with. createDelegate() builds the router and the prompt first, because the
 * delegate's callbacks capture both, then fills in the collaborators and returns the delegate.
 * Polling, monitoring, analytics and the updater are started inside these callbacks, so their
 * order lies with the delegate and not with the order of the assignments here.
 */
#include "DesktopLaunch.h"

#include "PermissionAlert.h"
#include "WindowActivator.h"
#include "app/AppDelegate.h"
#include "app/AppUpdater.h"
#include "app/NotificationRouter.h"
#include "app/PermissionPrompt.h"
#include "editor/MainQueue.h"
#include "google/CalendarSyncManager.h"
#include "platform/Preferences.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"
#include "shell/NotificationFeed.h"
#include "shell/NotificationService.h"
#include "transcription/RecordingController.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"

#include <QApplication>
#include <QPointer>

namespace DesktopLaunch {

namespace {

void bringMainWindowToFront()
{
    WindowActivator::shared().bringMainWindowToFront();
}

NotificationRouter *createRouter(QObject *parent)
{
    // The callbacks are matched by position, and four of the six take no arguments, so the
    // compiler may not notice two that are swapped.
    return new NotificationRouter(
        {bringMainWindowToFront, [](const QString &link) { NotificationService::shared().openDeepLink(link); },
         [](const QUuid &eventId) { CalendarSyncManager::shared().handleMeetingReminder(eventId); },
         [] { SystemAudioMonitor::shared().userAcceptedMeeting(); },
         [] { SystemAudioMonitor::shared().suppressUntilSilence(); },
         [] { NotificationBus::shared().post(NotificationName::OpenSettings); }},
        parent);
}

PermissionPrompt *createPermissionPrompt(ModelContext *context, const NoticeStrip::Place &placeNotice, QObject *parent)
{
    // A function rather than a string: the language is looked up each time a notice is made, so a
    // change of the setting after launch counts. The context must outlive the prompt.
    const std::function<QString()> speechLanguage = [context] {
        return RecordingController::recognitionLanguage(context, TranscriptionService::shared());
    };
    // Starts from the desktop set and replaces just the two callbacks that show something, so that
    // both notices go where placeNotice puts them.
    PermissionPrompt::Collaborators collaborators = PermissionPrompt::Collaborators::desktop(speechLanguage);
    collaborators.presentAlert = [placeNotice, speechLanguage](const PermissionPrompt::States &states,
                                                               PermissionPrompt::Answer grant) {
        PermissionAlert::present(states, speechLanguage(), std::move(grant), placeNotice);
    };
    collaborators.tellStillMissing = [placeNotice, speechLanguage](const PermissionPrompt::States &states) {
        PermissionAlert::tellStillMissing(states, speechLanguage(), placeNotice);
    };
    return new PermissionPrompt(std::move(collaborators), MainQueue::shared(), Preferences::shared(), parent);
}

} // namespace

AppDelegate *createDelegate(AppHooks hooks, QObject *parent)
{
    // One parent for the router, the prompt and the delegate, so that they live equally long; the
    // callbacks below hold the first two as plain pointers.
    auto *holder = new QObject(parent);
    NotificationRouter *router = createRouter(holder);
    PermissionPrompt *prompt = createPermissionPrompt(hooks.context, hooks.placeNotice, holder);
    AnalyticsService &analytics = AnalyticsService::shared();
    // The callback may run after the state is gone; the guarded pointer then turns it into a
    // no-op.
    QPointer<AppState> appState(hooks.appState);

    AppDelegate::Collaborators c;
    c.listenToNotificationResponses = [router] {
        // The router is the receiver, so the connection ends with it. Each call adds another
        // connection, so this is to run once, or an answer would be routed twice.
        QObject::connect(&NotificationService::shared(), &NotificationService::responseReceived, router,
                         &NotificationRouter::route);
    };
    c.initializeAnalytics = [&analytics] { analytics.initialize(); };
    c.resetNoteMaximized = [appState] {
        if (appState)
            appState->setIsNoteMaximized(false);
    };
    c.requestInitialPermissions = [prompt] { prompt->requestInitialPermissionsIfNeeded(); };
    c.obtainMeetingDetector = [] { SystemAudioMonitor::shared(); };
    c.registerNotificationCategories = [] { NotificationService::shared().registerCategories(); };
    // Only the arrival of the settings matters here: their content is ignored and done() just lets
    // the launch go on.
    c.checkNotificationAvailability = [holder](std::function<void()> done) {
        NotificationService::shared().currentSettings(holder, [done](const NotificationSettings &) { done(); });
    };
    c.startNotificationPolling = [] { NotificationFeed::shared().startPolling(); };
    c.startMeetingDetector = [] { SystemAudioMonitor::shared().startMonitoring(); };
    c.startUpdater = [] { AppUpdater::shared().start(); };
    c.checkSilenceCooldown = [] { SystemAudioMonitor::shared().checkSilenceCooldown(); };
    // Closing the main window hides it, and Quillet keeps running without windows.
    c.attachMainWindow = [] { QApplication::setQuitOnLastWindowClosed(false); };
    // Moves the hook out, so hooks.setupMenuBar is not to be used after this line.
    c.setupMenuBar = std::move(hooks.setupMenuBar);
    c.bringMainWindowToFront = bringMainWindowToFront;
    c.showSettingsWindow = std::move(hooks.showSettingsWindow);
    c.endAnalyticsSession = [&analytics] { analytics.endSessionAtQuit(); };
    c.isAnalyticsInitialized = [&analytics] { return analytics.isInitialized(); };
    c.trackAppClosed = [&analytics] { analytics.trackAppClosedAtQuit(); };
    return new AppDelegate(std::move(c), MainQueue::shared(), Preferences::shared(), holder);
}

} // namespace DesktopLaunch
