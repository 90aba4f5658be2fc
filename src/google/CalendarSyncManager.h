#pragma once

#include "GoogleCalendarEvent.h"
#include "platform/store/Date.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

class AppSettings;
class CalendarEvent;
class GoogleAuthService;
class GoogleCalendarService;
class GoogleTokenRefresher;
class NotificationService;

// The calendar synchronisation and the meeting reminders.
//
// Today's and tomorrow's events of the signed-in Google account are kept in
// the store as CalendarEvent records: at start, every 30 minutes and on
// request, one run at a time (a request during a run is dropped). A run
// refreshes the access token when it has expired, lists the two days, reads
// again the events that came without any participant (all at once), inserts
// and updates by Google event id and deletes stored copies Google no longer
// lists. Signing out empties the copy; signing in empties it and synchronises
// half a second later. A run that was started for the previous account drops
// its results.
//
// Every 30 seconds the stored events are checked: an event with a start time
// that begins within two minutes is reminded once, by a desktop notification
// when the server can show its "Open note" button, else by the meeting
// banner. The answer opens the meeting link (http and https only), the
// meeting note, maximises it in the right third of the screen, brings the
// window forward and asks for a recording.
//
// Main thread only; network waits never block it.
class CalendarSyncManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(std::optional<Date> lastSyncDate READ lastSyncDate NOTIFY lastSyncDateChanged)

public:
    static constexpr int kSyncIntervalMs = 1800 * 1000;
    static constexpr int kMeetingCheckIntervalMs = 30 * 1000;
    static constexpr int kSyncAfterSignInMs = 500;
    static constexpr double kReminderLeadSeconds = 120;
    static constexpr int kListedDays = 2;

    // The banner that replaces a notification: the event's id, the headline,
    // the meeting's title, the time line and the open-note action.
    using BannerPresenter = std::function<void(const QUuid &eventId, const QString &title, const QString &meetingTitle,
                                               const QString &timeText, std::function<void()> onOpenNote)>;
    // Runs work after delayMs on the main thread while context lives.
    using Scheduler = std::function<void(int delayMs, QObject *context, std::function<void()> work)>;
    // What answering a reminder does to the main window.
    struct WindowActions
    {
        std::function<void()> bringMainWindowToFront;
        std::function<void()> positionMainWindowRightThird;
    };

    static CalendarSyncManager &shared();

    explicit CalendarSyncManager(QObject *parent = nullptr);
    ~CalendarSyncManager() override;

    ModelContext *modelContext() const { return m_modelContext; }
    void setModelContext(ModelContext *context) { m_modelContext = context; }
    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state) { m_appState = state; }

    // Collaborators; the shared ones unless set (tests set fakes).
    void setCalendarService(GoogleCalendarService *service);
    void setAuthService(GoogleAuthService *auth);
    void setNotificationService(NotificationService *service);
    void setBannerPresenter(BannerPresenter presenter) { m_showBanner = std::move(presenter); }
    void setWindowActions(WindowActions actions) { m_window = std::move(actions); }
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }
    void setClock(std::function<Date()> clock);

    bool isSyncing() const { return m_isSyncing; }
    std::optional<Date> lastSyncDate() const { return m_lastSyncDate; }
    const QSet<QString> &notifiedEventIds() const { return m_notifiedEventIds; }

    // (Re)starts the repeating synchronisation timer.
    void startSyncTimer();
    // (Re)starts the repeating meeting check, then synchronises and checks once.
    void startMeetingCheckTimer();
    bool isSyncTimerActive() const { return m_syncTimer.isActive(); }
    bool isMeetingCheckTimerActive() const { return m_meetingCheckTimer.isActive(); }
    // Empties the copy on sign-out; on sign-in empties it and synchronises
    // half a second later. Calling it again does not double the reactions.
    void observeGoogleAuth();

    // One synchronisation, when signed in with calendar sync on and no run is
    // under way. Outcomes are never reported.
    void syncNow();
    void syncIfNeeded() { syncNow(); }
    // Deletes every stored event, forgets the reminded ids and the last sync
    // date, and makes a run under way drop its results.
    void removeAllEvents();

    // Reminds the events that start within the next two minutes.
    void checkUpcomingMeetings();
    // The answer to a reminder of the stored event with that id.
    void handleMeetingReminder(const QUuid &eventId);

    // Makes the event's meeting note the selected note. The first time, the
    // event is read again from Google and the note is made from it. With
    // showFolder, an existing note's folder becomes the sidebar selection.
    void openNote(CalendarEvent *event, AppSettings *settings, ModelContext *context, AppState *appState,
                  bool showFolder);

    // Writes the completed listing into the store: updates known events,
    // inserts new ones, deletes stored ones of the pruning window that were
    // not listed and those that ended before it, then saves.
    void upsertEvents(const QList<GoogleCalendarEvent> &events);
    // The same without the save.
    void mergeListing(const QList<GoogleCalendarEvent> &events);

Q_SIGNALS:
    // Every call of syncNow(), whether or not it runs.
    void syncRequested();
    void isSyncingChanged();
    void lastSyncDateChanged();

private:
    using Continuation = std::function<void()>;

    AppSettings *settingsRecord() const;
    GoogleCalendarService &calendar() const;
    NotificationService &notifications() const;
    void setSyncing(bool value);
    void setLastSyncDate(const std::optional<Date> &value);
    void runSync(AppSettings *settings);
    void fetchMissingDetails(const QList<GoogleCalendarEvent> &events, const QString &accessToken,
                             std::function<void(const QList<GoogleCalendarEvent> &)> done);
    void sendMeetingNotification(CalendarEvent *event);
    void showBanner(const QUuid &eventId, const QString &title, const QString &meetingTitle, const QString &timeText);
    void openMeetingLink(const CalendarEvent *event);
    void openNoteThen(CalendarEvent *event, AppSettings *settings, ModelContext *context, AppState *appState,
                      bool showFolder, Continuation opened);
    void refreshEventFromGoogle(CalendarEvent *event, AppSettings *settings, ModelContext *context, Continuation then);
    void createMeetingNote(const QUuid &eventId, ModelContext *context, AppState *appState, bool showFolder);
    static bool selectLinkedNote(CalendarEvent *event, ModelContext *context, AppState *appState, bool showFolder);

    QPointer<ModelContext> m_modelContext;
    QPointer<AppState> m_appState;
    QTimer m_syncTimer;
    QTimer m_meetingCheckTimer;
    QMetaObject::Connection m_completedObserver;
    QMetaObject::Connection m_disconnectedObserver;
    bool m_isSyncing = false;
    std::optional<Date> m_lastSyncDate;
    QSet<QString> m_notifiedEventIds;
    quint64 m_generation = 0;
    QPointer<GoogleCalendarService> m_calendar;
    QPointer<NotificationService> m_notifications;
    GoogleTokenRefresher *m_tokens;
    BannerPresenter m_showBanner;
    WindowActions m_window;
    std::function<bool(const QUrl &)> m_openUrl;
    Scheduler m_schedule;
    std::function<Date()> m_clock;
};
