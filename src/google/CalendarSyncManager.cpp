#include "CalendarSyncManager.h"

#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"

CalendarSyncManager &CalendarSyncManager::shared()
{
    static CalendarSyncManager instance;
    return instance;
}

CalendarSyncManager::CalendarSyncManager(QObject *parent) : QObject(parent)
{
    m_syncTimer.setInterval(kSyncIntervalMs);
    m_meetingCheckTimer.setInterval(kMeetingCheckIntervalMs);
    connect(&m_syncTimer, &QTimer::timeout, this, &CalendarSyncManager::syncNow);
}

void CalendarSyncManager::startSyncTimer()
{
    m_syncTimer.start();
}

void CalendarSyncManager::startMeetingCheckTimer()
{
    m_meetingCheckTimer.start();
}

void CalendarSyncManager::observeGoogleAuth()
{
    if (m_observingGoogleAuth)
        return;
    m_observingGoogleAuth = true;
    NotificationBus &bus = NotificationBus::shared();
    bus.observe(NotificationName::GoogleAuthCompleted, this, [this](const QVariantMap &) { syncNow(); });
    bus.observe(NotificationName::GoogleAuthDisconnected, this, [this](const QVariantMap &) { syncNow(); });
}

void CalendarSyncManager::syncNow()
{
    Q_EMIT syncRequested();
}

void CalendarSyncManager::handleMeetingReminder(const QUuid &eventId)
{
    if (!m_modelContext || !m_appState)
        return;
    FetchDescriptor<CalendarEvent> byId;
    byId.predicate = [eventId](const CalendarEvent *event) { return event->id() == eventId; };
    const QList<CalendarEvent *> events = m_modelContext->fetch(byId);
    if (events.isEmpty())
        return;
    const QList<AppSettings *> settings = m_modelContext->fetch(FetchDescriptor<AppSettings>());
    openNote(events.first(), settings.isEmpty() ? nullptr : settings.first(), m_modelContext, m_appState, false);
}

void CalendarSyncManager::openNote(CalendarEvent *event, AppSettings *settings, ModelContext *context,
                                   AppState *appState, bool showFolder)
{
    Q_UNUSED(settings) // read once the calendar client can refresh the event first
    Note *note = event->linkedNote();
    if (!note) {
        note = new Note(event->title(), QString(), std::nullopt);
        context->insert(note);
        event->setLinkedNote(note);
        context->save();
    }
    appState->selectNote(note);
    if (showFolder) {
        if (const std::optional<QUuid> folderId = note->folderId())
            appState->setSidebarSelection(AppState::SidebarItem::folder(*folderId));
    }
}
