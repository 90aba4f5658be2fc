#pragma once

#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

class AppSettings;
class CalendarEvent;

// The calendar synchronisation. The Google Calendar client is not there yet,
// so a synchronisation fetches nothing; what exists is its timers, its
// sign-in observers, and opening the meeting note of a stored event.
// Main thread only.
class CalendarSyncManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSyncIntervalMs = 1800 * 1000;
    static constexpr int kMeetingCheckIntervalMs = 30 * 1000;

    static CalendarSyncManager &shared();

    explicit CalendarSyncManager(QObject *parent = nullptr);

    ModelContext *modelContext() const { return m_modelContext; }
    void setModelContext(ModelContext *context) { m_modelContext = context; }
    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state) { m_appState = state; }

    // (Re)starts the repeating synchronisation timer.
    void startSyncTimer();
    // (Re)starts the repeating check for meetings about to begin.
    void startMeetingCheckTimer();
    bool isSyncTimerActive() const { return m_syncTimer.isActive(); }
    bool isMeetingCheckTimerActive() const { return m_meetingCheckTimer.isActive(); }
    // Synchronises when the user signs in to Google or out of it.
    void observeGoogleAuth();

    // One synchronisation; outcomes are handled here and never reported.
    void syncNow();

    // Opens the meeting note of the stored event with that id, if there is one.
    void handleMeetingReminder(const QUuid &eventId);
    // Makes the event's meeting note the selected note, creating it from the
    // event when the event has none; with showFolder, also selects the note's
    // folder in the sidebar.
    void openNote(CalendarEvent *event, AppSettings *settings, ModelContext *context, AppState *appState,
                  bool showFolder);

Q_SIGNALS:
    void syncRequested();

private:
    QPointer<ModelContext> m_modelContext;
    QPointer<AppState> m_appState;
    QTimer m_syncTimer;
    QTimer m_meetingCheckTimer;
    bool m_observingGoogleAuth = false;
};
