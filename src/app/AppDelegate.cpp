#include "AppDelegate.h"

#include "editor/MainQueue.h"
#include "platform/Preferences.h"
#include "shell/NotificationBus.h"

AppDelegate::AppDelegate(Collaborators collaborators, MainQueue &queue, Preferences &preferences, QObject *parent)
    : QObject(parent), m_collaborators(std::move(collaborators)), m_queue(queue), m_preferences(preferences)
{
}

void AppDelegate::call(const std::function<void()> &work)
{
    if (work)
        work();
}

void AppDelegate::queue(const std::function<void()> &work, int delayMs)
{
    if (!work)
        return;
    if (m_holdingLaunchWork)
        m_heldLaunchWork.emplace_back(work, delayMs);
    else
        m_queue.schedule(delayMs, this, work);
}

void AppDelegate::releaseLaunchWork()
{
    m_holdingLaunchWork = false;
    for (const auto &[work, delayMs] : std::exchange(m_heldLaunchWork, {}))
        m_queue.schedule(delayMs, this, work);
}

bool AppDelegate::listensForConversations(const Preferences &preferences)
{
    return preferences.boolValue(kListeningKey, true);
}

void AppDelegate::launch()
{
    if (m_launched)
        return;
    m_launched = true;
    const Collaborators &c = m_collaborators;
    call(c.listenToNotificationResponses);
    call(c.initializeAnalytics);
    queue(c.resetNoteMaximized);
    queue(c.requestInitialPermissions);
    call(c.obtainMeetingDetector);
    call(c.registerNotificationCategories);
    queue([this] {
        const Collaborators &c = m_collaborators;
        if (c.checkNotificationAvailability)
            c.checkNotificationAvailability(c.startNotificationPolling);
        else
            call(c.startNotificationPolling);
    });
    if (listensForConversations(m_preferences))
        queue(c.startMeetingDetector);
    call(c.startUpdater);
    scheduleSilenceCheck();
    call(c.attachMainWindow);
    observeSettingsRequests();
}

// Every minute, for the life of the application.
void AppDelegate::scheduleSilenceCheck()
{
    m_queue.schedule(kSilenceCheckIntervalMs, this, [this] {
        call(m_collaborators.checkSilenceCooldown);
        scheduleSilenceCheck();
    });
}

void AppDelegate::observeSettingsRequests()
{
    NotificationBus &bus = NotificationBus::shared();
    bus.observe(NotificationName::OpenSettings, this, [this](const QVariantMap &) { openSettings(); });
    bus.observe(NotificationName::OpenSettingsTranscription, this, [this](const QVariantMap &) {
        openSettings([] { NotificationBus::shared().post(NotificationName::SwitchToTranscriptionTab); });
    });
}

void AppDelegate::mainWindowShown()
{
    if (m_menuBarSetUp)
        return;
    m_menuBarSetUp = true;
    call(m_collaborators.setupMenuBar);
}

void AppDelegate::openSettings(std::function<void()> then)
{
    call(m_collaborators.bringMainWindowToFront);
    m_queue.schedule(kOpenSettingsDelayMs, this, [this, then = std::move(then)] {
        call(m_collaborators.showSettingsWindow);
        if (then)
            m_queue.schedule(kSettingsFollowUpDelayMs, this, then);
    });
}

void AppDelegate::applicationWillTerminate()
{
    call(m_collaborators.endAnalyticsSession);
    if (m_collaborators.isAnalyticsInitialized && m_collaborators.isAnalyticsInitialized())
        call(m_collaborators.trackAppClosed);
}
