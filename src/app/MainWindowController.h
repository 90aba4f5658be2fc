#pragma once

#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "shell/AppState.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

class AppSettings;
class FolderImport;
class NoteWorkRegistry;
class NotificationBus;
class Record;

// The behaviour of the main window, apart from its widgets: the records a
// store must have, the selection restored at start, the named notifications
// that create and import notes, the actions behind them, and which note and
// which views the window shows. Main thread only.
class MainWindowController : public QObject
{
    Q_OBJECT

public:
    // What the detail column shows.
    enum class DetailContent { NoteScreen, Dashboard, EmptyState };

    static constexpr double kDefaultSidebarWidth = 215;

    MainWindowController(ModelContext *context, AppState *appState, QObject *parent = nullptr);
    ~MainWindowController() override;

    ModelContext *modelContext() const { return m_context; }
    AppState *appState() const { return m_appState; }
    // The work note screens start (imports, titles, minutes), kept as long as the application runs.
    NoteWorkRegistry *noteWork() const { return m_noteWork; }
    // The bus whose notifications the window observes; the shared one by default.
    void setNotificationBus(NotificationBus *bus) { m_bus = bus; }

    // When the window comes on screen: makes one settings record and one
    // folder exist (neither is saved here), restores the last sidebar entry
    // and selected note, and starts observing the notifications.
    void windowAppeared();
    // When it leaves the screen: stops observing them.
    void windowDisappeared();

    void setupInitialData();
    void setupObservers();
    void removeObservers();
    bool isObserving() const { return !m_observers.isEmpty(); }

    // The note whose id is the selected id; none when nothing is selected or
    // the note is gone.
    Note *currentNote() const { return m_currentNote; }
    // A note is maximised and there is a note to show.
    bool showsMaximizedNote() const;
    // The note screen for a current note, else the dashboard on home, else
    // the empty state.
    DetailContent detailContent() const;
    // The content column shows the all-tasks view instead of the note list.
    bool showsTasks() const;
    // The sidebar's ideal width: the settings record's, else 215.
    double sidebarIdealWidth() const;
    // The folder selected in the sidebar, if any.
    std::optional<QUuid> currentFolderId() const;

    // "CreateNewNote": a note in the selected folder, saved, selected, reported.
    Note *createNewNote();
    // The empty state's button: the same without the report.
    Note *createNote();
    // "CreateNoteAndStartTranscription": a note without folder; the sidebar
    // turns to home first and the note is selected after, so it stays
    // selected; then the assistant is asked to record into it.
    Note *createNoteAndStartTranscription();

    // Imports the folder's Markdown and text files under the selected
    // folder. False (and nothing happens) while another import runs.
    bool importFolder(const QString &directory);
    bool isImporting() const { return !m_import.isNull(); }

Q_SIGNALS:
    // The current note, the maximised flag or the sidebar entry changed.
    void layoutChanged();
    // "ImportNotes": the window asks the user for a folder and calls importFolder().
    void importRequested();
    // "ImportGranola": the window opens the Granola import.
    void granolaImportRequested();
    void importingChanged(bool importing);
    // The import is saved; noteCount notes were created, skippedFiles note
    // files were left out.
    void importSucceeded(int noteCount, int skippedFiles);
    void importFailed(const StoreError &error);

private:
    struct Request
    {
        bool pending = false;
    };

    Note *insertNewNote(const std::optional<QUuid> &folderId);
    void observe(const QString &name, Request &request, std::function<void()> work);
    void updateCurrentNote();
    Note *noteWithId(const QUuid &id) const;
    void sidebarSelectionDidChange();
    void recordInserted(Record *record);
    void recordRemoved(Record *record);
    AppSettings *settingsRecord() const;

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    NotificationBus *m_bus;
    NoteWorkRegistry *m_noteWork;
    QList<QMetaObject::Connection> m_observers;
    Request m_createNote;
    Request m_startTranscription;
    Request m_importNotes;
    Request m_granolaImport;
    QPointer<Note> m_currentNote;
    AppState::SidebarItem m_lastSidebarSelection;
    QPointer<FolderImport> m_import;
};
