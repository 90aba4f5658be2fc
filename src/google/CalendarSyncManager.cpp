/*
 * Keeps the stored calendar events in step with Google, reminds of meetings about to start, and
 * opens or creates the note that belongs to a meeting. A sync runs through callbacks: a token, the
 * listing, details for events without participants, then a merge into the model context and a
 * save. A generation counter ties these callbacks to their run, so answers that arrive after all
 * events were removed are dropped. Reminder checks read only stored events, and an answered
 * reminder opens its note by the same path as openNote(). Without a model context no sync or
 * reminder check takes place.
 */
#include "CalendarSyncManager.h"

#include "CalendarEventCopy.h"
#include "GoogleAuthService.h"
#include "GoogleCalendarService.h"
#include "GoogleTokenRefresher.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "platform/locale/DateTimeFormat.h"
#include "shell/NotificationBus.h"
#include "shell/NotificationService.h"

#include <QDate>
#include <QHash>
#include <memory>

namespace {

const QString kFallbackNoteTitle = QStringLiteral("Meeting Note");

// The first moment of the day in local time, which is not midnight where a clock change skips that
// hour.
Date startOfDay(const QDate &day)
{
    return Date::fromDateTime(day.startOfDay());
}

// No order is asked for, so this suits types with a single record. The result is nullptr when none
// is stored.
template<class T> T *firstRecord(ModelContext *context)
{
    const QList<T *> records = context->fetch(FetchDescriptor<T>());
    return records.isEmpty() ? nullptr : records.constFirst();
}

// Searches by the record's own id, not by the Google event id that the sync uses.
CalendarEvent *eventWithId(ModelContext *context, const QUuid &id)
{
    FetchDescriptor<CalendarEvent> byId;
    byId.predicate = [id](const CalendarEvent *event) { return event->id() == id; };
    const QList<CalendarEvent *> events = context->fetch(byId);
    return events.isEmpty() ? nullptr : events.constFirst();
}

// The host is needed as well as the scheme, so "https:" alone is refused, and so is an address
// written without a scheme, which QUrl reads as a path. QUrl lower-cases the scheme, so "HTTPS"
// passes.
bool isWebLink(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

CalendarSyncManager &CalendarSyncManager::shared()
{
    static CalendarSyncManager instance;
    return instance;
}

// Both timers are connected here but stay idle until startSyncTimer() and
// startMeetingCheckTimer(). Delayed work is bound to a context object, and singleShot drops it if
// that object is gone by then.
CalendarSyncManager::CalendarSyncManager(QObject *parent)
    : QObject(parent), m_tokens(new GoogleTokenRefresher(GoogleAuthService::shared(), this)),
      m_schedule([](int delayMs, QObject *context, std::function<void()> work) {
          QTimer::singleShot(delayMs, context, std::move(work));
      }),
      m_clock([] { return Date::now(); })
{
    m_syncTimer.setInterval(kSyncIntervalMs);
    m_meetingCheckTimer.setInterval(kMeetingCheckIntervalMs);
    connect(&m_syncTimer, &QTimer::timeout, this, &CalendarSyncManager::syncNow);
    connect(&m_meetingCheckTimer, &QTimer::timeout, this, &CalendarSyncManager::checkUpcomingMeetings);
}

CalendarSyncManager::~CalendarSyncManager() = default;

// A refresher is bound to one auth service, so a new one is made. It must be given the clock
// again, or it would not follow one set earlier.
void CalendarSyncManager::setAuthService(GoogleAuthService *auth)
{
    delete m_tokens;
    m_tokens = new GoogleTokenRefresher(*auth, this);
    m_tokens->setClock(m_clock);
}

void CalendarSyncManager::setCalendarService(GoogleCalendarService *service)
{
    m_calendar = service;
}

void CalendarSyncManager::setNotificationService(NotificationService *service)
{
    m_notifications = service;
}

// The refresher gets the same clock, so that tokens and events are judged by one time.
void CalendarSyncManager::setClock(std::function<Date()> clock)
{
    m_clock = std::move(clock);
    m_tokens->setClock(m_clock);
}

// Uses the shared service while none is set, so passing nullptr to setCalendarService() goes back
// to it.
GoogleCalendarService &CalendarSyncManager::calendar() const
{
    return m_calendar ? *m_calendar : GoogleCalendarService::shared();
}

NotificationService &CalendarSyncManager::notifications() const
{
    return m_notifications ? *m_notifications : NotificationService::shared();
}

AppSettings *CalendarSyncManager::settingsRecord() const
{
    return m_modelContext ? firstRecord<AppSettings>(m_modelContext) : nullptr;
}

// Signals only a real change: removeAllEvents() also calls this when no run is under way.
void CalendarSyncManager::setSyncing(bool value)
{
    if (m_isSyncing == value)
        return;
    m_isSyncing = value;
    Q_EMIT isSyncingChanged();
}

void CalendarSyncManager::setLastSyncDate(const std::optional<Date> &value)
{
    if (m_lastSyncDate == value)
        return;
    m_lastSyncDate = value;
    Q_EMIT lastSyncDateChanged();
}

void CalendarSyncManager::startSyncTimer()
{
    m_syncTimer.start();
}

// Syncs and checks at once instead of waiting for the first interval. The check does not wait for
// the sync's answers, so it may work on events stored earlier.
void CalendarSyncManager::startMeetingCheckTimer()
{
    m_meetingCheckTimer.start();
    syncNow();
    checkUpcomingMeetings();
}

// Drops the earlier connections first, so calling this again does not make each handler run twice.
// A completed sign-in clears the events too, which keeps those of a previous account from mixing
// with the new one's.
void CalendarSyncManager::observeGoogleAuth()
{
    disconnect(m_completedObserver);
    disconnect(m_disconnectedObserver);
    NotificationBus &bus = NotificationBus::shared();
    m_disconnectedObserver =
        bus.observe(NotificationName::GoogleAuthDisconnected, this, [this](const QVariantMap &) { removeAllEvents(); });
    m_completedObserver = bus.observe(NotificationName::GoogleAuthCompleted, this, [this](const QVariantMap &) {
        removeAllEvents();
        // Leaves the other listeners time to store the new tokens.
        m_schedule(kSyncAfterSignInMs, this, [this] { syncIfNeeded(); });
    });
}

// The signal goes out on each call, even when no run follows because one is under way or calendar
// sync is off.
void CalendarSyncManager::syncNow()
{
    Q_EMIT syncRequested();
    if (m_isSyncing || !m_modelContext)
        return;
    AppSettings *settings = settingsRecord();
    if (!settings || !settings->isGoogleConnected() || !settings->calendarSyncEnabled())
        return;
    runSync(settings);
}

// Each step checks the generation first: removeAllEvents() makes the run
// under way stale, and a stale run neither writes nor touches isSyncing.
void CalendarSyncManager::runSync(AppSettings *settings)
{
    // From here on, each way out of a run that is not stale must call setSyncing(false), or
    // syncNow() would refuse all later runs.
    setSyncing(true);
    const quint64 generation = m_generation;
    // The generation is captured by value. If a run starts at 4 and removeAllEvents() raises the
    // member to 5, its later answers see 4 against 5 and stop. They leave isSyncing alone because
    // it may already belong to a newer run.
    auto isStale = [this, generation] { return generation != m_generation || !m_modelContext; };
    m_tokens->validAccessToken(
        settings, m_modelContext, this,
        [this, isStale](const std::optional<QString> &token) {
            if (isStale())
                return;
            if (!token) {
                setSyncing(false);
                return;
            }
            // The token is captured by value because the detail requests need it after this outer
            // callback has returned.
            calendar().listEvents(kListedDays, *token, this,
                                  [this, isStale, token](const QList<GoogleCalendarEvent> &listed, GoogleError error) {
                                      if (isStale())
                                          return;
                                      // A failed listing ends the run before the merge, so it is
                                      // not mistaken for an empty one, which would remove the
                                      // stored events in the window.
                                      if (error != GoogleError::None) {
                                          setSyncing(false);
                                          return;
                                      }
                                      fetchMissingDetails(listed, *token,
                                                          [this, isStale](const QList<GoogleCalendarEvent> &completed) {
                                                              if (isStale())
                                                                  return;
                                                              // The events are saved before the date and the flag
                                                              // change, so listeners to those signals find the
                                                              // finished store.
                                                              upsertEvents(completed);
                                                              setLastSyncDate(m_clock());
                                                              setSyncing(false);
                                                          });
                                  });
        },
        GoogleTokenRefresher::MissingExpiry::Trust);
}

// Reads again, one by one, the listed events that yield no participants, and hands done the whole
// list in its original order. People without an e-mail address do not count, so an event that has
// only such people is read again too.
void CalendarSyncManager::fetchMissingDetails(const QList<GoogleCalendarEvent> &events, const QString &accessToken,
                                              std::function<void(const QList<GoogleCalendarEvent> &)> done)
{
    struct Gathering
    {
        QList<GoogleCalendarEvent> result;
        qsizetype outstanding = 0;
        std::function<void(const QList<GoogleCalendarEvent> &)> done;
    };
    // Shared by the callbacks of all requests, so it lives until the last of them is gone.
    auto gathering = std::make_shared<Gathering>(Gathering{events, 0, std::move(done)});
    QList<qsizetype> bare;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (CalendarEventCopy::participants(events.at(i)).isEmpty())
            bare.append(i);
    }
    // Set in full before the first request, so an answer that comes at once cannot bring it to
    // zero early. With events 1 and 3 bare it starts at 2, and done runs after the second answer,
    // whichever that is.
    gathering->outstanding = bare.size();
    // With no request there would be no answer to call done, so it is called here.
    if (bare.isEmpty()) {
        gathering->done(gathering->result);
        return;
    }
    // All reads go out at once; each answer lands at its position.
    for (const qsizetype i : std::as_const(bare)) {
        calendar().event(events.at(i).id, accessToken, this,
                         [gathering, i](const GoogleCalendarEvent &event, GoogleError error) {
                             // A failed read keeps the listed version and does not fail the run.
                             // The count goes down either way, or done would never be called.
                             if (error == GoogleError::None)
                                 gathering->result[i] = event;
                             if (--gathering->outstanding == 0)
                                 gathering->done(gathering->result);
                         });
    }
}

void CalendarSyncManager::upsertEvents(const QList<GoogleCalendarEvent> &events)
{
    if (!m_modelContext)
        return;
    // Inserts, updates and removals of a whole listing go to the store in one save.
    mergeListing(events);
    m_modelContext->save();
}

// Works in three passes: index the stored records by Google id, update or create from the listing,
// then remove what is gone. The stored list is fetched before anything is inserted, so the last
// pass does not meet records created here.
void CalendarSyncManager::mergeListing(const QList<GoogleCalendarEvent> &events)
{
    if (!m_modelContext)
        return;
    const Date now = m_clock();
    const QList<CalendarEvent *> stored = m_modelContext->fetch(FetchDescriptor<CalendarEvent>());
    QHash<QString, CalendarEvent *> index;
    index.reserve(stored.size());
    QList<CalendarEvent *> duplicates;
    for (CalendarEvent *record : stored) {
        // One record per Google event: later copies of an id go.
        if (index.contains(record->googleEventId()))
            duplicates.append(record);
        else
            index.insert(record->googleEventId(), record);
    }
    QSet<QString> listed;
    listed.reserve(events.size());
    for (const GoogleCalendarEvent &event : events) {
        // Noted before the dates are tested, so an event listed without times is not updated but
        // does not count as missing either.
        listed.insert(event.id);
        if (!event.startDate() || !event.endDate())
            continue;
        if (CalendarEvent *record = index.value(event.id)) {
            CalendarEventCopy::update(record, event, now);
        } else if (CalendarEvent *created = CalendarEventCopy::create(event, now)) {
            m_modelContext->insert(created);
            // Indexed at once, so an id listed twice updates the new record instead of making a
            // second one.
            index.insert(event.id, created);
        }
    }
    // At 15:00 on 10 May the window runs from the start of 9 May to the start of 12 May, both ends
    // included.
    const QDate today = now.toDateTime().date();
    const Date windowStart = startOfDay(today.addDays(-1));
    const Date windowEnd = startOfDay(today.addDays(2));
    for (CalendarEvent *record : stored) {
        // Inside the window a record goes when the listing lacks it. Outside, only its end counts:
        // with the window above, one that ran from 7 May to 9 May 10:00 stays, one that ended on 8
        // May goes, and one starting on 20 May stays even if unlisted. Records updated above are
        // judged by their new dates.
        const bool inWindow = record->startDate() >= windowStart && record->startDate() <= windowEnd;
        const bool gone = inWindow ? !listed.contains(record->googleEventId()) : record->endDate() < windowStart;
        // A duplicate shares its id with the record that was kept, so the listing test alone could
        // let it stay.
        if (gone || duplicates.contains(record))
            m_modelContext->remove(record);
    }
}

void CalendarSyncManager::removeAllEvents()
{
    if (!m_modelContext)
        return;
    // Raised before the removal, so answers still on their way cannot bring events back. The stale
    // run no longer resets isSyncing, which is why that happens here.
    ++m_generation;
    setSyncing(false);
    const QList<CalendarEvent *> stored = m_modelContext->fetch(FetchDescriptor<CalendarEvent>());
    for (CalendarEvent *record : stored)
        m_modelContext->remove(record);
    m_modelContext->save();
    // Lets the same events be reminded of again if a later sync brings them back.
    m_notifiedEventIds.clear();
    setLastSyncDate(std::nullopt);
}

void CalendarSyncManager::checkUpcomingMeetings()
{
    if (!m_modelContext)
        return;
    AppSettings *settings = settingsRecord();
    if (!settings || !settings->isGoogleConnected() || !settings->calendarSyncEnabled())
        return;
    const QList<CalendarEvent *> events = m_modelContext->fetch(FetchDescriptor<CalendarEvent>());
    const Date now = m_clock();
    for (CalendarEvent *event : events) {
        // Marks use the Google id, so they still hold when a record is replaced by a new one for
        // the same event.
        if (event->isAllDay() || m_notifiedEventIds.contains(event->googleEventId()))
            continue;
        // Seconds until the start. At zero or below the meeting has begun and gets no reminder;
        // exactly the lead time still does.
        const double delta = event->startDate().timeIntervalSince(now);
        if (delta > 0 && delta <= kReminderLeadSeconds) {
            // Marked before the reminder goes out, so an overlapping check cannot send it twice.
            m_notifiedEventIds.insert(event->googleEventId());
            sendMeetingNotification(event);
        }
    }
    // Forgets marks of events that ended more than a day ago, so the set does not keep them. At
    // 15:00 on 10 May that means ended before 15:00 on 9 May.
    const Date cutOff = Date::fromDateTime(now.toDateTime().addDays(-1));
    for (CalendarEvent *event : events) {
        if (event->endDate() < cutOff)
            m_notifiedEventIds.remove(event->googleEventId());
    }
}

// Copies the texts and the id out of the event first, since a sync may remove the record before
// the callbacks run. showBanner() takes over when the server cannot show actions, when
// notifications are not authorized, or when the post was not delivered.
void CalendarSyncManager::sendMeetingNotification(CalendarEvent *event)
{
    const QString headline = qtTrId("notification.meetingStartingSoon");
    const QString time =
        DateTimeFormat::withStyles(event->startDate(), DateTimeFormat::Style::None, DateTimeFormat::Style::Short);
    // Without a time the line stays empty instead of announcing a start with nothing after it.
    const QString timeLine = time.isEmpty() ? QString() : qtTrId("notification.startsAt").arg(time);
    const QString meetingTitle = event->title();
    const QUuid eventId = event->id();
    NotificationService &service = notifications();
    QPointer<CalendarSyncManager> self(this);
    service.currentSettings(
        this, [self, &service, headline, timeLine, meetingTitle, eventId](const NotificationSettings &settings) {
            if (!self)
                return;
            // The reminder's "Open note" button needs a server that shows actions.
            const bool canAnswer = settings.authorizationStatus == NotificationSettings::Authorization::Authorized
                && settings.capabilities.contains(QStringLiteral("actions"));
            if (!canAnswer) {
                self->showBanner(eventId, headline, meetingTitle, timeLine);
                return;
            }
            service.post(headline, timeLine, meetingTitle, NotificationService::kMeetingReminderCategory,
                         {{NotificationService::kEventIdKey, eventId.toString(QUuid::WithoutBraces)}}, self,
                         [self, eventId, headline, meetingTitle, timeLine](bool delivered) {
                             if (self && !delivered)
                                 self->showBanner(eventId, headline, meetingTitle, timeLine);
                         });
        });
}

void CalendarSyncManager::showBanner(const QUuid &eventId, const QString &title, const QString &meetingTitle,
                                     const QString &timeText)
{
    if (!m_showBanner)
        return;
    QPointer<CalendarSyncManager> self(this);
    // The answer may come after the manager is gone, hence the guarded pointer. The queued call
    // handles the reminder from the event loop, after the banner's own callback has returned.
    m_showBanner(eventId, title, meetingTitle, timeText, [self, eventId] {
        if (self)
            QMetaObject::invokeMethod(
                self, [self, eventId] { self->handleMeetingReminder(eventId); }, Qt::QueuedConnection);
    });
}

void CalendarSyncManager::openMeetingLink(const CalendarEvent *event)
{
    // Strict mode makes a malformed link invalid instead of repairing it, so blanks around it are
    // cut off first. A missing link becomes an empty address, which isWebLink() refuses.
    const QUrl url(event->meetingLink().value_or(QString()).trimmed(), QUrl::StrictMode);
    // Links come from whoever sent the invitation: only web pages open by themselves.
    if (!isWebLink(url))
        return;
    if (m_openUrl)
        m_openUrl(url);
}

void CalendarSyncManager::handleMeetingReminder(const QUuid &eventId)
{
    if (!m_modelContext || !m_appState)
        return;
    // Looked up afresh, as the record may have been removed since the reminder was shown. In that
    // case nothing opens.
    CalendarEvent *event = eventWithId(m_modelContext, eventId);
    if (!event)
        return;
    // Kept as a value because the steps below may run after a reply from Google, when the event
    // may no longer exist.
    const bool hasLink = event->hasMeetingLink();
    if (hasLink)
        openMeetingLink(event);
    QPointer<AppState> appState(m_appState);
    openNoteThen(event, settingsRecord(), m_modelContext, m_appState, false, [this, appState, hasLink] {
        if (!appState)
            return;
        appState->setIsNoteMaximized(true);
        if (m_window.positionMainWindowRightThird)
            m_window.positionMainWindowRightThird();
        // With a link the window comes forward after 1500 ms and transcription is requested at
        // 2000 ms; without one it is 0 and 500. Either way the request follows the window by half
        // a second.
        m_schedule(hasLink ? 1500 : 0, this, [this] {
            if (m_window.bringMainWindowToFront)
                m_window.bringMainWindowToFront();
        });
        m_schedule(hasLink ? 2000 : 500, this, [appState] {
            if (appState)
                appState->setPendingAutoTranscription(true);
        });
    });
}

void CalendarSyncManager::openNote(CalendarEvent *event, AppSettings *settings, ModelContext *context,
                                   AppState *appState, bool showFolder)
{
    openNoteThen(event, settings, context, appState, showFolder, {});
}

// Returns true only when a note was selected. False tells the caller that a note has to be made.
bool CalendarSyncManager::selectLinkedNote(CalendarEvent *event, ModelContext *context, AppState *appState,
                                           bool showFolder)
{
    Note *note = event->linkedNote();
    if (!note)
        return false;
    // The link to a deleted note is cut and saved, so the event can be given a new note.
    if (note->isDeleted()) {
        event->setLinkedNote(nullptr);
        context->save();
        return false;
    }
    appState->selectNote(note);
    if (showFolder) {
        if (const std::optional<QUuid> folderId = note->folderId())
            appState->setSidebarSelection(AppState::SidebarItem::folder(*folderId));
    }
    return true;
}

// A linked note is selected, and opened is run, before this returns. Otherwise both wait for the
// refresh, and opened is skipped if the context or the app state has gone meanwhile.
void CalendarSyncManager::openNoteThen(CalendarEvent *event, AppSettings *settings, ModelContext *context,
                                       AppState *appState, bool showFolder, Continuation opened)
{
    if (!event || !context || !appState)
        return;
    if (selectLinkedNote(event, context, appState, showFolder)) {
        if (opened)
            opened();
        return;
    }
    // The id is carried instead of the pointer, because a sync may remove the record during the
    // refresh.
    const QUuid eventId = event->id();
    QPointer<ModelContext> store(context);
    QPointer<AppState> state(appState);
    refreshEventFromGoogle(event, settings, context, [this, eventId, store, state, showFolder, opened] {
        if (!store || !state)
            return;
        createMeetingNote(eventId, store, state, showFolder);
        if (opened)
            opened();
    });
}

// The refresh is a best effort: with sync off, no token or a failed read, then is still called, so
// the note does not depend on Google answering well.
void CalendarSyncManager::refreshEventFromGoogle(CalendarEvent *event, AppSettings *settings, ModelContext *context,
                                                 Continuation then)
{
    if (!settings || !settings->calendarSyncEnabled()) {
        then();
        return;
    }
    QPointer<CalendarEvent> target(event);
    QPointer<ModelContext> store(context);
    const QString googleId = event->googleEventId();
    m_tokens->validAccessToken(settings, context, this, [this, target, store, googleId, then](const auto &token) {
        if (!token) {
            then();
            return;
        }
        calendar().event(googleId, *token, this,
                         [this, target, store, then](const GoogleCalendarEvent &fresh, GoogleError error) {
                             // The record may have been destroyed or marked deleted during the
                             // request, so both are tested before it is written.
                             if (error == GoogleError::None && target && !target->isDeleted() && store) {
                                 CalendarEventCopy::update(target, fresh, m_clock());
                                 store->save();
                             }
                             // Comes after the update and save, so the note made next takes the
                             // fresh title and content.
                             then();
                         });
    });
}

void CalendarSyncManager::createMeetingNote(const QUuid &eventId, ModelContext *context, AppState *appState,
                                            bool showFolder)
{
    CalendarEvent *event = eventWithId(context, eventId);
    if (!event) {
        // The event went away while Google was asked.
        auto *fallback = new Note(kFallbackNoteTitle, QString(), std::nullopt);
        context->insert(fallback);
        context->save();
        appState->selectNote(fallback);
        return;
    }
    // Another opening of the same event may have made the note meanwhile.
    if (selectLinkedNote(event, context, appState, showFolder))
        return;
    auto *note = new Note(event->title(), event->noteContent(), std::nullopt);
    context->insert(note);
    // Linked before the save, so note and link are stored together and the next opening finds the
    // note through selectLinkedNote().
    event->setLinkedNote(note);
    context->save();
    appState->selectNote(note);
}
