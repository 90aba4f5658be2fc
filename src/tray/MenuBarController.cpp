/*
 * Keeps three live queries on the store, cuts them down to the short lists of the quick panel, and
 * carries out the panel's commands on notes, tasks, the recorder and the windows. A change in a
 * query drops the cached task list and then emits listsChanged, so the next read works the list
 * out afresh. Steps that must wait for a window or a selection go through later(), which counts
 * them until they run. Stop-and-save and quit both connect to recordingFinished before they stop
 * the engine, and save from that handler through saveTranscript, which passes over an empty or
 * already saved transcript.
 */
#include "MenuBarController.h"

#include "LiveTextExcerpt.h"
#include "MenuBarWindows.h"
#include "TranscriptBlock.h"
#include "google/CalendarSyncManager.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"
#include "shell/NotificationService.h"
#include "tasks/ParsedTask.h"
#include "transcription/RecordingController.h"
#include "transcription/SavedTranscript.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcTray, "quillet.tray")

namespace {

// The query sets no limit of its own; recentNotes() takes the first kMaxNotes rows, so this order
// alone decides which notes the panel lists.
FetchDescriptor<Note> newestChangeFirst()
{
    FetchDescriptor<Note> descriptor;
    descriptor.sortBy.append(SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse));
    return descriptor;
}

// todayEvents() stops at its third match, so it gives the earliest events of the day only while
// the rows come in this order.
FetchDescriptor<CalendarEvent> earliestStartFirst()
{
    FetchDescriptor<CalendarEvent> descriptor;
    descriptor.sortBy.append(SortDescriptor<CalendarEvent>(&CalendarEvent::startDate));
    return descriptor;
}

} // namespace

const QString MenuBarController::kListeningKey = QStringLiteral("listeningForConversations");

MenuBarController::Collaborators MenuBarController::Collaborators::shared()
{
    // The values are matched to the struct's fields by position, so a field added or moved in
    // Collaborators has to be added or moved here too.
    return Collaborators{&TranscriptionService::shared(),
                         &SystemAudioMonitor::shared(),
                         &CalendarSyncManager::shared(),
                         &Preferences::shared(),
                         &NotificationBus::shared(),
                         &MainQueue::shared(),
                         NoteTextAccess(),
                         [](const QString &title, const QString &body, std::function<void()> shown) {
                             NotificationService &notifications = NotificationService::shared();
                             if (!shown) {
                                 notifications.post(title, QString(), body, QString(), {});
                                 return;
                             }
                             // The outcome passed to the callback is ignored: shown runs for a
                             // refused notice as well as for an accepted one, because a quit may
                             // be waiting on it.
                             notifications.post(title, QString(), body, QString(), {}, &notifications,
                                                [shown = std::move(shown)](bool) { shown(); });
                         }};
}

MenuBarController::MenuBarController(ModelContext *context, AppState *appState, MenuBarWindows *windows,
                                     Collaborators collaborators, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_windows(windows), m_services(collaborators),
      m_recentNotes(new LiveQuery<Note>(context, newestChangeFirst(), this)),
      m_pendingTasks(new LiveQuery<NoteTask>(context, FetchDescriptor<NoteTask>(), this)),
      m_upcomingEvents(new LiveQuery<CalendarEvent>(context, earliestStartFirst(), this))
{
    observeQuery(m_recentNotes);
    observeQuery(m_pendingTasks);
    observeQuery(m_upcomingEvents);
    TranscriptionService *engine = m_services.transcription;
    // Both signals lead to the one recordingChanged, so a listener has to read isRecording() and
    // isFinishing() again to learn which of them changed.
    connect(engine, &TranscriptionService::isRecordingChanged, this, &MenuBarController::recordingChanged);
    connect(engine, &TranscriptionService::isFinishingChanged, this, &MenuBarController::recordingChanged);
    connect(engine, &TranscriptionService::liveTextChanged, this, &MenuBarController::liveTextChanged);
    connect(engine, &TranscriptionService::audioLevelChanged, this, &MenuBarController::audioLevelChanged);
    // Unlike the record button, the menu command never stops a running recording.
    m_services.bus->observe(NotificationName::TriggerNewTranscription, this, [this](const QVariantMap &) {
        openAppThenRun(kNewTranscriptionDelayMs, [this] { createNoteAndStartTranscription(); });
    });
}

MenuBarController::~MenuBarController() = default;

// Every kind of model change counts, not just added or removed rows: a task ticked elsewhere may
// arrive as dataChanged alone and still has to leave the list.
void MenuBarController::observeQuery(LiveQueryModel *query)
{
    connect(query, &QAbstractItemModel::rowsInserted, this, &MenuBarController::recordsChanged);
    connect(query, &QAbstractItemModel::rowsRemoved, this, &MenuBarController::recordsChanged);
    connect(query, &QAbstractItemModel::rowsMoved, this, &MenuBarController::recordsChanged);
    connect(query, &QAbstractItemModel::dataChanged, this, &MenuBarController::recordsChanged);
    connect(query, &QAbstractItemModel::modelReset, this, &MenuBarController::recordsChanged);
    connect(query, &QAbstractItemModel::layoutChanged, this, &MenuBarController::recordsChanged);
}

void MenuBarController::recordsChanged()
{
    // The cache goes before the signal, since a listener may call displayedTasks() from inside it
    // and would otherwise get the old list. The cache also holds bare record pointers, which must
    // not be kept past a removal.
    m_displayedTasks.reset();
    Q_EMIT listsChanged();
}

// ---- lists

QList<NoteTask *> MenuBarController::displayedTasks() const
{
    // Worked out once per change: the store may hold many thousand task records.
    if (!m_displayedTasks)
        m_displayedTasks = findDisplayedTasks();
    return *m_displayedTasks;
}

// Collects open tasks in the store's order and puts the just ticked ones behind them. With 3 open
// and 4 just ticked tasks the result is the 3 open ones and the first 2 ticked; with 5 open ones
// the loop returns at the fifth and no ticked task is shown.
QList<NoteTask *> MenuBarController::findDisplayedTasks() const
{
    // Just-ticked tasks come after every other, so five open ones end the search.
    QList<NoteTask *> open;
    QList<NoteTask *> justCompleted;
    for (Record *record : m_pendingTasks->records()) {
        // The member has only the base model type; the cast rests on the constructor having built
        // this query as a LiveQuery<NoteTask>.
        auto *task = static_cast<NoteTask *>(record);
        if (isJustCompleted(task))
            justCompleted.append(task);
        else if (!task->isCompleted()) {
            open.append(task);
            if (open.size() == kMaxTasks)
                return open;
        }
    }
    open.append(justCompleted);
    // The qMin keeps resize from growing the list: with 2 tasks, a plain resize to kMaxTasks would
    // add 3 null pointers.
    open.resize(qMin<qsizetype>(open.size(), kMaxTasks));
    return open;
}

bool MenuBarController::isJustCompleted(const NoteTask *task) const
{
    // This runs for each record the search visits, so the empty check spares reading an id per
    // task in the usual case that nothing was ticked lately.
    return !m_recentlyCompletedTaskIds.isEmpty() && m_recentlyCompletedTaskIds.contains(task->id());
}

QList<CalendarEvent *> MenuBarController::todayEvents(const QDate &today) const
{
    QList<CalendarEvent *> events;
    for (Record *record : m_upcomingEvents->records()) {
        auto *event = static_cast<CalendarEvent *>(record);
        // Only the day of the start counts, so an event that began yesterday and is still running
        // is not listed. Events of other days are passed over rather than ending the loop, because
        // earlier days come first in the order.
        if (event->startDate().toDateTime().date() == today) {
            events.append(event);
            if (events.size() == kMaxEvents)
                break;
        }
    }
    return events;
}

QList<Note *> MenuBarController::recentNotes() const
{
    QList<Note *> notes;
    const QList<Record *> &records = m_recentNotes->records();
    for (qsizetype i = 0; i < records.size() && i < kMaxNotes; ++i)
        notes.append(static_cast<Note *>(records.at(i)));
    return notes;
}

QList<MenuBarController::SectionEntry> MenuBarController::sections(const QDate &today) const
{
    QList<SectionEntry> shown;
    // The divider flag is worked out before the entry is appended, so the first section present
    // has none. With no events today but tasks and notes, the result is PendingTasks without a
    // divider and RecentNotes with one.
    auto add = [&shown](Section section, bool present) {
        if (present)
            shown.append({section, !shown.isEmpty()});
    };
    add(Section::Today, !todayEvents(today).isEmpty());
    add(Section::PendingTasks, !displayedTasks().isEmpty());
    add(Section::RecentNotes, !m_recentNotes->records().isEmpty());
    return shown;
}

// ---- recording

bool MenuBarController::isRecording() const
{
    return m_services.transcription->isRecording();
}

bool MenuBarController::isFinishing() const
{
    return m_services.transcription->isFinishing();
}

QString MenuBarController::liveTextExcerpt() const
{
    return LiveTextExcerpt::of(m_services.transcription->liveText());
}

float MenuBarController::audioLevel() const
{
    return m_services.transcription->audioLevel();
}

// ---- listening

bool MenuBarController::listeningEnabled() const
{
    return m_services.preferences->boolValue(kListeningKey, true);
}

void MenuBarController::setListeningEnabled(bool enabled)
{
    // Setting the value already in force does nothing, so the monitor is not started or stopped a
    // second time. As a missing key reads as true, switching on before anything was stored writes
    // nothing either.
    if (enabled == listeningEnabled())
        return;
    // Stored before the monitor and the signal, so whoever reads listeningEnabled() in response
    // gets the new value.
    m_services.preferences->setValue(kListeningKey, enabled);
    if (enabled)
        m_services.monitor->startMonitoring();
    else
        m_services.monitor->stopMonitoring();
    Q_EMIT listeningEnabledChanged(enabled);
}

void MenuBarController::panelShown()
{
    m_services.calendar->syncNow();
}

// ---- tasks

void MenuBarController::handleTaskCompletion(NoteTask *task)
{
    if (!task)
        return;
    // The delayed call carries the id and not the pointer, because the record may be deleted
    // during the two seconds before it runs.
    const QUuid id = task->id();
    markTaskCompleted(task);
    m_context->save(); // a refused save keeps the change pending
    later(kForgetCompletedTaskDelayMs, [this, id] { forgetCompletedTask(id); });
}

// The note's checklist line changes with the record, so that the note, the
// tasks view and the counts agree, and the note's own task synchronisation
// does not undo the tick. The line's writer brings the record along; a record
// without its line is ticked alone.
void MenuBarController::markTaskCompleted(NoteTask *task)
{
    // The wanted state is fixed before the line is written, since that write can change the record
    // as well. For an open task it is true: if the line's writer has already completed the record,
    // the comparison below finds them equal and does not toggle it back; if no line was written,
    // the record is toggled here.
    const bool completed = !task->isCompleted();
    const QUuid id = task->id();
    // Writing the line may lead to the record being removed, in which case this pointer turns null
    // and the toggle is skipped.
    const QPointer<NoteTask> record(task);
    writeTaskLine(task, completed);
    if (record && record->isCompleted() != completed)
        record->toggleCompletion();
    m_recentlyCompletedTaskIds.insert(id);
    // Called directly because the set of ticked ids is no part of the query, so a change to it
    // brings no model signal.
    recordsChanged();
}

void MenuBarController::forgetCompletedTask(const QUuid &id)
{
    // An id can have several timers when its task is ticked repeatedly; those that find it already
    // removed cause no refresh.
    if (m_recentlyCompletedTaskIds.remove(id))
        recordsChanged();
}

// The line at the record's position when it carries the record's title,
// else the first line with that title.
void MenuBarController::writeTaskLine(NoteTask *task, bool completed)
{
    auto *note = qobject_cast<Note *>(task->owner());
    // Leaving here is not a failure for the caller: markTaskCompleted then finds the record
    // unchanged and toggles it alone.
    if (!note || note->isLocked())
        return;
    const QString title = task->title();
    const QList<ParsedTask> lines = ParsedTask::parse(note);
    auto matches = [&title](const ParsedTask &line) {
        return line.text() == title || line.text().trimmed() == QStringView(title).trimmed();
    };
    // Position and title must both fit, as either can mislead: two lines may share a title, and a
    // position goes stale when lines are added above. A task "Buy milk" recorded at 4 whose line
    // now stands at 6 fails here and is found by the title search below.
    auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const ParsedTask &candidate) {
        return candidate.lineIndex() == task->position() && matches(candidate);
    });
    if (line == lines.cend())
        line = std::find_if(lines.cbegin(), lines.cend(), matches);
    if (line != lines.cend() && line->isCompleted() != completed)
        ParsedTask::setCompleted(completed, *line, note, m_context);
}

// ---- notes and events

Note *MenuBarController::createNewNote()
{
    auto *note = new Note(qtTrId("note.new"), QString(), std::nullopt);
    m_context->insert(note);
    m_context->save(); // a refused save keeps the note pending
    // Home first: turning to home clears the selection.
    m_appState->setSidebarSelection(AppState::SidebarItem::home());
    m_appState->setSelectedNote(note);
    return note;
}

Note *MenuBarController::createNoteAndStartTranscription()
{
    Note *note = createNewNote();
    // The note is selected first and the recording asked for 100 ms later. Coming from
    // toggleTranscription, which waits 200 ms before this method, the request falls about 300 ms
    // after the click.
    later(kAutoTranscriptionDelayMs, [this] { requestAutomaticTranscription(); });
    return note;
}

// The assistant panel starts the recording when it sees the flag.
void MenuBarController::requestAutomaticTranscription()
{
    m_appState->setPendingAutoTranscription(true);
}

void MenuBarController::newNote()
{
    openAppThenRun(kNewNoteDelayMs, [this] { createNewNote(); });
}

void MenuBarController::openRecentNote(Note *note)
{
    closePanel();
    m_appState->setSidebarSelection(AppState::SidebarItem::home());
    m_appState->setSelectedNote(note);
    openMainWindow();
}

void MenuBarController::openEventNote(CalendarEvent *event)
{
    closePanel();
    const QList<AppSettings *> settings = m_context->fetch<AppSettings>();
    m_appState->setSidebarSelection(AppState::SidebarItem::home());
    // value(0) gives a null pointer when the store holds no AppSettings record, where at(0) would
    // read past the end of the list.
    m_services.calendar->openNote(event, settings.value(0), m_context, m_appState, false);
    openMainWindow();
}

void MenuBarController::openEventNoteAndTranscribe(CalendarEvent *event)
{
    closePanel();
    const QList<AppSettings *> settings = m_context->fetch<AppSettings>();
    m_appState->setSidebarSelection(AppState::SidebarItem::home());
    m_services.calendar->openNote(event, settings.value(0), m_context, m_appState, false);
    openMainWindowAtRightThird();
    // The request comes last of the delayed steps: the window is activated at 50 ms, placed again
    // at 100 ms, and the recording is asked for at 200 ms.
    later(kMeetingRecordingDelayMs, [this] { requestAutomaticTranscription(); });
}

// ---- recording actions

void MenuBarController::toggleTranscription()
{
    if (isRecording())
        stopRecordingAndSave();
    else
        openAppThenRun(kNewTranscriptionDelayMs, [this] { createNoteAndStartTranscription(); });
}

void MenuBarController::stopRecordingAndSave()
{
    closePanel();
    TranscriptionService *engine = m_services.transcription;
    if (engine->isFinishing())
        return; // its stop is under way; whoever asked for it saves it
    // Taken before the stop, so that the handler does not depend on what the engine names as its
    // note afterwards. It turns null if the note is destroyed in between, and saveTranscript then
    // makes a new one.
    const QPointer<Note> recordingNote = engine->recordingNote();
    if (!isRecording()) {
        // With nothing running, a transcript left unsaved by an earlier stop is still kept. The
        // false holds back the notice that nothing was heard, as no recording was ended here.
        saveStoppedRecording(recordingNote, false);
        return;
    }
    // At once when the recogniser had nothing left to go through.
    connect(
        engine, &TranscriptionService::recordingFinished, this,
        [this, recordingNote] { saveStoppedRecording(recordingNote, true); }, Qt::SingleShotConnection);
    // Has to stay below the connect: the signal may be sent from inside this call, and a
    // connection made afterwards would miss it.
    engine->stopRecording();
}

void MenuBarController::saveStoppedRecording(Note *recordingNote, bool wasRecording)
{
    m_appState->setIsRecordingTranscription(false);
    if (Note *note = saveTranscript(recordingNote)) {
        m_appState->setSidebarSelection(AppState::SidebarItem::home());
        m_appState->setSelectedNote(note);
        openMainWindow();
    } else if (wasRecording && heardNothing()) {
        qCInfo(lcTray) << "Stop and save: the recording heard nothing, so no transcript was saved";
        // The panel is closed and no window opens: the desktop says why nothing was saved.
        tellNothingHeard();
    }
    // Reached whether or not a transcript was saved, so listening resumes after each stop as long
    // as the switch is on.
    if (listeningEnabled())
        m_services.monitor->startMonitoring();
}

bool MenuBarController::isLiveNote(const Note *note) const
{
    // The null test must come first, as the rest reads the note. The id list catches a note that
    // the application counts as deleted although its object still belongs to this context.
    return note && !note->isDeleted() && note->modelContext() == m_context
        && !m_appState->recentlyDeletedNoteIds().contains(note->id());
}

// The recording just stopped recognised no word, so it has no transcript.
bool MenuBarController::heardNothing() const
{
    const Transcription *transcription = m_services.transcription->currentTranscription();
    // A transcript that belongs to a context has been saved, so an empty result from
    // saveTranscript for that reason is not taken for silence. Without any transcription this is
    // false too, and no notice is sent.
    return transcription && !transcription->modelContext() && transcription->content().isEmpty();
}

void MenuBarController::tellNothingHeard(std::function<void()> shown)
{
    if (!m_services.notify) {
        // With no way to notify, the callback runs at once, so a caller that waits for it still
        // goes on.
        if (shown)
            shown();
        return;
    }
    m_services.notify(RecordingController::nothingHeardTitle(), RecordingController::nothingHeardMessage(),
                      std::move(shown));
}

// Puts the finished transcript into its note, or into a new note when that
// note has been deleted meanwhile or is a locked note that is closed (its
// text is sealed). Nothing happens without a transcript.
Note *MenuBarController::saveTranscript(Note *recordingNote)
{
    Transcription *transcription = m_services.transcription->currentTranscription();
    // Once saved (by the assistant panel whose stop it was), a transcript is not written a second time.
    if (!transcription || transcription->content().isEmpty() || transcription->modelContext())
        return nullptr;
    Note *note = recordingNote;
    if (!isLiveNote(note) || !SavedTranscript::canTake(*note, m_services.noteText)) {
        note = new Note(qtTrId("note.new"), QString(), std::nullopt);
        m_context->insert(note);
    }
    if (!transcription->modelContext())
        m_context->insert(transcription);
    // The transcript is linked once only; a note that already lists it does not get a second
    // entry.
    if (!note->transcriptions().contains(transcription))
        note->appendToTranscriptions(transcription);
    SavedTranscript::write(*note, *transcription,
                           TranscriptBlock::block(transcription->startedAt(), transcription->content()),
                           m_services.noteText);
    m_context->save(); // a refused save keeps the change pending
    return note;
}

// ---- windows

void MenuBarController::closePanel()
{
    // The panel is asked to close over the bus; the controller holds no pointer to it and does not
    // learn whether one was open.
    m_services.bus->post(NotificationName::CloseMenuBarPopover);
}

void MenuBarController::openAppThenRun(int delayMs, std::function<void()> action)
{
    closePanel();
    openMainWindow();
    later(delayMs, std::move(action));
}

void MenuBarController::later(int delayMs, std::function<void()> work)
{
    // Counted when put off and taken off just before the work runs, so work that calls later()
    // itself is counted correctly: the count goes from 1 to 0 and back to 1 while
    // createNoteAndStartTranscription runs as the only delayed step.
    ++m_workPutOff;
    m_services.queue->schedule(delayMs, this, [this, work = std::move(work)] {
        --m_workPutOff;
        work();
    });
}

void MenuBarController::openMainWindow()
{
    m_windows->bringMainWindowToFront();
    // Activation and focus follow the raise at 50 ms and 150 ms, each counted separately, so one
    // call adds 2 to workPutOff().
    later(kActivateDelayMs, [this] { m_windows->activateApplication(); });
    later(kFocusDelayMs, [this] { m_windows->focusMainWindow(); });
}

void MenuBarController::openMainWindowAtRightThird()
{
    m_windows->bringMainWindowToFront();
    m_windows->placeMainWindowInRightThird();
    // A window that had to be reopened is placed once it exists.
    later(kPlaceWindowDelayMs, [this] { m_windows->placeMainWindowInRightThird(); });
    later(kActivateDelayMs, [this] { m_windows->activateApplication(); });
}

void MenuBarController::openPreferences()
{
    closePanel();
    m_windows->bringMainWindowToFront();
    later(kSettingsDelayMs, [this] { m_windows->openSettingsWindow(); });
}

// A running recording is stopped and its transcript kept in its note before
// the application ends. A quit asked for again while the notice waits ends
// the application at once.
void MenuBarController::quitApplication()
{
    closePanel();
    TranscriptionService *engine = m_services.transcription;
    if (m_quitAwaitsRecording) {
        qCInfo(lcTray) << "Quit asked for again: the recording keeps what has been recognised so far";
        // No second handler is connected here: the one from the first quit is still waiting for
        // recordingFinished and does the saving and the quitting.
        engine->finishNow();
        return;
    }
    // This is also the way out for a quit repeated while the notice is pending: the recording has
    // ended and the flag is cleared, so finishQuit is reached without further waiting.
    if (!isRecording()) {
        quitAfterRecording(nullptr, false);
        return;
    }
    // Set before the engine is stopped, because the handler may run inside stopRecording and clear
    // it. Set afterwards, it would stay true and later quits would wait for a recording that has
    // already ended.
    m_quitAwaitsRecording = true;
    const QPointer<Note> recordingNote = engine->recordingNote();
    connect(
        engine, &TranscriptionService::recordingFinished, this,
        [this, recordingNote] {
            m_quitAwaitsRecording = false;
            quitAfterRecording(recordingNote, true);
        },
        Qt::SingleShotConnection);
    engine->stopRecording(); // nothing while a stop from elsewhere is finishing
    engine->finishWithin(TranscriptionService::QuitFinishLimitMs);
}

void MenuBarController::quitAfterRecording(Note *recordingNote, bool wasRecording)
{
    bool nothingHeard = false;
    if (wasRecording) {
        m_appState->setIsRecordingTranscription(false);
        if (saveTranscript(recordingNote)) {
            qCInfo(lcTray) << "Quit while recording: the transcript was saved into its note";
        } else if (heardNothing()) {
            qCInfo(lcTray) << "Quit while recording: the recording heard nothing, so no transcript was saved";
            nothingHeard = true;
        }
    }
    // Monitoring ends on each path to the exit, with or without a recording, and before any wait
    // for the notice.
    m_services.monitor->stopMonitoring();
    if (!nothingHeard || !m_services.notify) {
        finishQuit();
        return;
    }
    // The notice goes out before the application ends, or a slow desktop is not waited for past a while.
    tellNothingHeard([controller = QPointer<MenuBarController>(this)] {
        // The callback is held outside this object and may run after it is gone, hence the guarded
        // pointer.
        if (controller)
            controller->finishQuit();
    });
    // Whichever comes first ends the application, the desktop's answer or these 3000 ms; the later
    // one finds m_quitting set and does nothing.
    later(kQuitNoticeWaitMs, [this] { finishQuit(); });
}

void MenuBarController::finishQuit()
{
    if (m_quitting)
        return;
    // Set before the call, so that a request coming back in while the windows are closing returns
    // at the check above.
    m_quitting = true;
    m_windows->quitApplication();
}
