#pragma once

#include "editor/MainQueue.h"
#include "editor/NoteTextAccess.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

class CalendarEvent;
class CalendarSyncManager;
class MenuBarWindows;
class Note;
class NoteTask;
class NotificationBus;
class Preferences;
class SystemAudioMonitor;
class TranscriptionService;

// The state and the actions of the tray's quick panel: today's events, the
// open tasks and the recent notes it lists, the recording it follows and
// stops, the meeting-listening switch, and the notes, windows and quit it
// leads to. Created once when the main window first shows and kept until
// exit, with or without a tray icon, because it also answers
// "TriggerNewTranscription". Main thread only; delays go through MainQueue.
class MenuBarController : public QObject
{
    Q_OBJECT

public:
    // The shared services it works with; tests replace them.
    struct Collaborators
    {
        TranscriptionService *transcription;
        SystemAudioMonitor *monitor;
        CalendarSyncManager *calendar;
        Preferences *preferences;
        NotificationBus *bus;
        MainQueue *queue;
        // How a saved transcript reaches its note's text. Without the note
        // lock's (the application hands it in), a locked note takes none.
        NoteTextAccess noteText;
        // Tells the user something while no window of ours is on show: a
        // desktop notification (the tray's message where there is none).
        // shown, when given, runs once the desktop has taken the notice or
        // refused it.
        std::function<void(const QString &title, const QString &body, std::function<void()> shown)> notify;

        static Collaborators shared();
    };

    enum class Section { Today, PendingTasks, RecentNotes };
    struct SectionEntry
    {
        Section section;
        bool dividerAbove;
        bool operator==(const SectionEntry &) const = default;
    };

    static constexpr int kMaxTasks = 5;
    static constexpr int kMaxEvents = 3;
    static constexpr int kMaxNotes = 5;
    static constexpr int kForgetCompletedTaskDelayMs = 2000;
    static constexpr int kNewNoteDelayMs = 150;
    static constexpr int kNewTranscriptionDelayMs = 200;
    static constexpr int kAutoTranscriptionDelayMs = 100;
    static constexpr int kMeetingRecordingDelayMs = 200;
    static constexpr int kPlaceWindowDelayMs = 100;
    static constexpr int kSettingsDelayMs = 300;
    static constexpr int kFocusDelayMs = 150;
    static constexpr int kActivateDelayMs = 50;
    // How long quitting waits for the desktop to take a last notice.
    static constexpr int kQuitNoticeWaitMs = 3000;
    static const QString kListeningKey; // "listeningForConversations"

    MenuBarController(ModelContext *context, AppState *appState, MenuBarWindows *windows,
                      Collaborators collaborators = Collaborators::shared(), QObject *parent = nullptr);
    ~MenuBarController() override;

    ModelContext *modelContext() const { return m_context; }
    AppState *appState() const { return m_appState; }
    TranscriptionService *transcriptionService() const { return m_services.transcription; }
    NotificationBus *notificationBus() const { return m_services.bus; }

    // The open tasks shown: open or just ticked here, the just ticked last,
    // otherwise in the store's order; at most kMaxTasks.
    QList<NoteTask *> displayedTasks() const;
    // The first kMaxEvents events that start on the given day, earliest first.
    QList<CalendarEvent *> todayEvents(const QDate &today = QDate::currentDate()) const;
    // The kMaxNotes most recently changed notes.
    QList<Note *> recentNotes() const;
    // The sections shown, in order, each with whether a divider stands above it.
    QList<SectionEntry> sections(const QDate &today = QDate::currentDate()) const;
    bool isJustCompleted(const NoteTask *task) const;
    QSet<QUuid> recentlyCompletedTaskIds() const { return m_recentlyCompletedTaskIds; }

    bool isRecording() const;
    // Stopped, while the recogniser goes through the sound captured before the stop.
    bool isFinishing() const;
    // The tail of the live transcript, as the recording banner shows it.
    QString liveTextExcerpt() const;
    float audioLevel() const;

    // "listeningForConversations", true when not stored.
    bool listeningEnabled() const;
    // Stores the switch and starts or stops the meeting detector.
    void setListeningEnabled(bool enabled);

    // The panel came on screen: the calendar synchronises.
    void panelShown();

    // Actions of the panel.
    void handleTaskCompletion(NoteTask *task);
    void openRecentNote(Note *note);
    void openEventNote(CalendarEvent *event);
    void openEventNoteAndTranscribe(CalendarEvent *event);
    void newNote();
    void toggleTranscription();
    // Stops the recording; once the recogniser has gone through the sound
    // captured before the stop, the transcript goes into its note, which is
    // shown. Nothing while a stop is finishing already.
    void stopRecordingAndSave();
    void openMainWindow();
    void openPreferences();
    // Stops a running recording and keeps its transcript in its note, then
    // quits; a recording that heard nothing is told first, as stop and save
    // tells it, and the application ends once the desktop has the notice.
    // The recogniser gets TranscriptionService::QuitFinishLimitMs at most to
    // go through the sound captured before the quit; a quit asked for again
    // meanwhile keeps what it has recognised by then.
    void quitApplication();

    // What the controller has put off (opening the window, a new note, a recording's start, forgetting a ticked
    // task) and has not run yet.
    int workPutOff() const { return m_workPutOff; }

    // Creates an empty note without folder and selects it on home.
    Note *createNewNote();
    // The same, then asks the assistant to record into it.
    Note *createNoteAndStartTranscription();

Q_SIGNALS:
    // The listed tasks, events or notes may have changed.
    void listsChanged();
    void recordingChanged();
    void liveTextChanged();
    void audioLevelChanged();
    void listeningEnabledChanged(bool enabled);

private:
    void observeQuery(LiveQueryModel *query);
    void recordsChanged();
    QList<NoteTask *> findDisplayedTasks() const;
    void openAppThenRun(int delayMs, std::function<void()> action);
    void openMainWindowAtRightThird();
    void requestAutomaticTranscription();
    void markTaskCompleted(NoteTask *task);
    void forgetCompletedTask(const QUuid &id);
    void writeTaskLine(NoteTask *task, bool completed);
    bool isLiveNote(const Note *note) const;
    void saveStoppedRecording(Note *recordingNote, bool wasRecording);
    void quitAfterRecording(Note *recordingNote, bool wasRecording);
    Note *saveTranscript(Note *recordingNote);
    bool heardNothing() const;
    void tellNothingHeard(std::function<void()> shown = {});
    void finishQuit();
    void closePanel();
    // Runs work after delayMs on the collaborators' main queue, while the controller lives.
    void later(int delayMs, std::function<void()> work);

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    MenuBarWindows *m_windows;
    Collaborators m_services;
    LiveQueryModel *m_recentNotes;
    LiveQueryModel *m_pendingTasks;
    LiveQueryModel *m_upcomingEvents;
    QSet<QUuid> m_recentlyCompletedTaskIds;
    mutable std::optional<QList<NoteTask *>> m_displayedTasks;
    int m_workPutOff = 0;
    bool m_quitting = false;
    bool m_quitAwaitsRecording = false;
};
