/*
 * Keeps the window's current note in step with the app state and the store, and turns bus
 * notifications into actions. A new selected id, a fitting insert or the removal of the current
 * note leads to updateCurrentNote(), which emits layoutChanged() when the note differs. The
 * actions insert and save a note before they select it, so that the lookup by id can find it. Work
 * for the bus goes through observe(), which runs it on a later turn of the event loop.
 */
#include "MainWindowController.h"

#include "import/FolderImport.h"
#include "model/AppSettings.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/NoteWorkRegistry.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/NotificationBus.h"

namespace {
const QString kDefaultFolderIcon = QStringLiteral("folder.fill");
const QString kDefaultFolderColor = QStringLiteral("#007AFF");
} // namespace

MainWindowController::MainWindowController(ModelContext *context, AppState *appState, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_bus(&NotificationBus::shared()),
      m_noteWork(new NoteWorkRegistry(context, appState, this)), m_lastSidebarSelection(appState->sidebarSelection())
{
    connect(appState, &AppState::selectedNoteIdChanged, this, &MainWindowController::updateCurrentNote);
    connect(appState, &AppState::isNoteMaximizedChanged, this, &MainWindowController::layoutChanged);
    connect(appState, &AppState::sidebarSelectionChanged, this, &MainWindowController::sidebarSelectionDidChange);
    connect(context, &ModelContext::recordInserted, this, &MainWindowController::recordInserted);
    connect(context, &ModelContext::recordRemoved, this, &MainWindowController::recordRemoved);
    // The signals above tell only of later changes, so a note already selected in the app state is
    // looked up here.
    updateCurrentNote();
    // The note shown at launch: its text (megabytes, maybe) is read on a
    // worker while the window is made, not when the window shows it.
    if (const std::optional<QUuid> noteId = appState->lastSelectedNoteId()) {
        if (Note *note = noteWithId(*noteId))
            context->prefetchLazyValue(note, Note::Content);
    }
}

MainWindowController::~MainWindowController()
{
    removeObservers();
}

// --- Appearance ---------------------------------------------------------------

void MainWindowController::windowAppeared()
{
    // The records and the selection are in place before a notification can ask for work on them.
    setupInitialData();
    setupObservers();
}

void MainWindowController::windowDisappeared()
{
    removeObservers();
}

void MainWindowController::setupInitialData()
{
    // Each record is made only when the count for its type is zero, so a store that has some keeps
    // them as they are.
    if (m_context->fetchCount<AppSettings>() == 0)
        m_context->insert(new AppSettings());
    if (m_context->fetchCount<Folder>() == 0) {
        m_context->insert(
            new Folder(qtTrId("folder.default"), kDefaultFolderIcon, kDefaultFolderColor, std::nullopt, 0));
    }
    // A remembered folder that has been deleted since gives home.
    m_appState->restoreSidebarSelection(*m_context);
    // The note follows the sidebar entry: a turn to home runs sidebarSelectionDidChange(), which
    // deselects the note and would undo a selection made earlier.
    if (const std::optional<QUuid> noteId = m_appState->lastSelectedNoteId()) {
        // The id is set even when no stored note has it; recordInserted() takes the note up if it
        // arrives later.
        m_appState->setSelectedNoteId(noteId);
        // The note list draws and moves the selection from the note itself.
        if (Note *note = noteWithId(*noteId))
            m_appState->setSelectedNote(note);
    }
}

void MainWindowController::setupObservers()
{
    // Without this, a second call would leave two observers for each name.
    removeObservers();
    observe(NotificationName::CreateNewNote, m_createNote, [this] { createNewNote(); });
    observe(NotificationName::CreateNoteAndStartTranscription, m_startTranscription,
            [this] { createNoteAndStartTranscription(); });
    // "TriggerNewTranscription" (Ctrl+R) is the tray controller's alone, which exists with or without a tray.
    observe(NotificationName::ImportNotes, m_importNotes, [this] { Q_EMIT importRequested(); });
    observe(NotificationName::ImportGranola, m_granolaImport, [this] { Q_EMIT granolaImportRequested(); });
}

void MainWindowController::removeObservers()
{
    // This stops further posts from arriving; a run that observe() has already queued still takes
    // place.
    for (const QMetaObject::Connection &connection : std::as_const(m_observers))
        disconnect(connection);
    m_observers.clear();
}

// An observer only raises its request; the work runs on the next turn of the
// event loop, and posts that arrive before it runs are absorbed by that run.
void MainWindowController::observe(const QString &name, Request &request, std::function<void()> work)
{
    // The request is captured by reference, so it must live as long as the controller, as the four
    // Request fields do. Three posts in one turn give one run: the first sets pending and the
    // other two return.
    m_observers.append(m_bus->observe(name, this, [this, &request, work](const QVariantMap &) {
        if (request.pending)
            return;
        request.pending = true;
        // With this as the context object, Qt drops the queued call if the controller is destroyed
        // first, so the request is not touched after its end.
        QMetaObject::invokeMethod(
            this,
            [&request, work] {
                // Cleared before the work, so that a post made while the work runs queues another
                // run instead of being lost.
                request.pending = false;
                work();
            },
            Qt::QueuedConnection);
    }));
}

// --- What the window shows -------------------------------------------------------

bool MainWindowController::showsMaximizedNote() const
{
    return m_appState->isNoteMaximized() && m_currentNote;
}

MainWindowController::DetailContent MainWindowController::detailContent() const
{
    if (m_currentNote)
        return DetailContent::NoteScreen;
    if (m_appState->sidebarSelection().kind() == AppState::SidebarItem::Kind::Home)
        return DetailContent::Dashboard;
    // A folder or the tasks entry with no current note ends up here.
    return DetailContent::EmptyState;
}

bool MainWindowController::showsTasks() const
{
    return m_appState->sidebarSelection().kind() == AppState::SidebarItem::Kind::Tasks;
}

AppSettings *MainWindowController::settingsRecord() const
{
    const QList<AppSettings *> records = m_context->fetch<AppSettings>();
    return records.isEmpty() ? nullptr : records.first();
}

double MainWindowController::sidebarIdealWidth() const
{
    const AppSettings *settings = settingsRecord();
    return settings ? settings->sidebarWidth() : kDefaultSidebarWidth;
}

std::optional<QUuid> MainWindowController::currentFolderId() const
{
    const AppState::SidebarItem selection = m_appState->sidebarSelection();
    if (selection.isFolder())
        return selection.folderId();
    return std::nullopt;
}

Note *MainWindowController::noteWithId(const QUuid &id) const
{
    FetchDescriptor<Note> sameId;
    sameId.predicate = [id](const Note *note) { return note->id() == id; };
    // One match is enough; an id that no note has gives null.
    sameId.fetchLimit = 1;
    const QList<Note *> notes = m_context->fetch(sameId);
    return notes.isEmpty() ? nullptr : notes.first();
}

void MainWindowController::updateCurrentNote()
{
    Note *found = nullptr;
    if (const std::optional<QUuid> id = m_appState->selectedNoteId()) {
        // Keeping the note at hand while it still matches spares a fetch. One marked deleted fails
        // the test even though its object still exists, and its id is looked up afresh.
        if (m_currentNote && !m_currentNote->isDeleted() && m_currentNote->id() == *id) {
            found = m_currentNote;
        } else {
            found = noteWithId(*id);
        }
    }
    if (found == m_currentNote)
        return;
    m_currentNote = found;
    Q_EMIT layoutChanged();
}

// Turning to home deselects the note; other entries keep it.
void MainWindowController::sidebarSelectionDidChange()
{
    const AppState::SidebarItem selection = m_appState->sidebarSelection();
    // If the signal comes with the entry unchanged, nothing below runs, so a note selected while
    // on home stays selected.
    const bool changed = !(selection == m_lastSidebarSelection);
    m_lastSidebarSelection = selection;
    if (!changed)
        return;
    if (selection.kind() == AppState::SidebarItem::Kind::Home)
        m_appState->setSelectedNote(nullptr);
    Q_EMIT layoutChanged();
}

void MainWindowController::recordInserted(Record *record)
{
    // The signal carries records of other types too, so the entity must be compared before the
    // cast below. A note already shown is not replaced by an insert.
    if (m_currentNote || &record->entity() != &Note::entityDescription())
        return;
    // With nothing selected the optional is empty and equals no id.
    if (static_cast<const Note *>(record)->id() == m_appState->selectedNoteId())
        updateCurrentNote();
}

void MainWindowController::recordRemoved(Record *record)
{
    if (record == m_currentNote.data())
        updateCurrentNote();
}

// --- Actions ---------------------------------------------------------------------

Note *MainWindowController::insertNewNote(const std::optional<QUuid> &folderId)
{
    auto *note = new Note(qtTrId("note.new"), QString(), folderId);
    m_context->insert(note);
    m_context->save(); // a failed save leaves the note pending; autosave tries again
    return note;
}

Note *MainWindowController::createNote()
{
    Note *note = insertNewNote(currentFolderId());
    m_appState->setSelectedNote(note);
    return note;
}

Note *MainWindowController::createNewNote()
{
    // Read before createNote(), so the report names the folder that was selected when the note was
    // made.
    const std::optional<QUuid> folderId = currentFolderId();
    Note *note = createNote();
    AnalyticsService::shared().trackNoteCreated(false, folderId);
    return note;
}

Note *MainWindowController::createNoteAndStartTranscription()
{
    Note *note = insertNewNote(std::nullopt);
    m_appState->setSidebarSelection(AppState::SidebarItem::home());
    m_appState->setSelectedNote(note);
    // Raised last, when the new note is already the selected one.
    m_appState->setPendingAutoTranscription(true);
    AnalyticsService::shared().trackNoteCreated(true, std::nullopt);
    return note;
}

bool MainWindowController::importFolder(const QString &directory)
{
    if (m_import)
        return false;
    m_import = new FolderImport(m_context, this);
    auto done = [this] {
        // This runs inside a signal of the import itself, so the object may only be deleted later.
        // Clearing the pointer at once makes isImporting() false before the signals go out, and a
        // slot on them can start the next import.
        m_import->deleteLater();
        m_import.clear();
        Q_EMIT importingChanged(false);
    };
    connect(m_import, &FolderImport::succeeded, this, [this, done](int noteCount, int skippedFiles) {
        done();
        Q_EMIT importSucceeded(noteCount, skippedFiles);
    });
    connect(m_import, &FolderImport::failed, this, [this, done](const StoreError &error) {
        done();
        Q_EMIT importFailed(error);
    });
    // The folder is read once, here; a later change of the sidebar entry does not alter what the
    // import was given.
    m_import->start(directory, currentFolderId());
    Q_EMIT importingChanged(true);
    return true;
}
