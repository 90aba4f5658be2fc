#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <optional>

class AnalyticsService;
class AppState;
class Folder;
class LocalAttachmentIndex;
class ModelContext;
class Note;
class NoteListModel;
class NoteLockService;
class NotificationBus;

// What the note list does: create notes, move the selection with the arrow
// keys, write a clicked row's note into the app state on the next turn, pin,
// move and delete notes, and ask for confirmation before a deletion. It
// answers "NoteListRequestDeleteSelection" for the selected listed note.
// Works on the rows of a NoteListModel; main thread only.
class NoteListController : public QObject
{
    Q_OBJECT

public:
    // The services default to their shared instances.
    explicit NoteListController(NoteListModel *model, QObject *parent = nullptr);

    NoteListModel *model() const { return m_model; }
    void setAttachmentIndex(LocalAttachmentIndex *index) { m_index = index; }
    void setAnalytics(AnalyticsService *analytics) { m_analytics = analytics; }

    // A new note titled "New Note" in the selected folder (none for home,
    // tasks and search), inserted, saved and selected.
    Note *createNote();
    // The same, then the pending-transcription flag 0.15 s later.
    Note *createTranscriptionNote();

    // The row click: on the next turn of the event loop, selects the note of
    // all notes with that id, or nothing.
    void selectLater(const std::optional<QUuid> &noteId);
    // Down (+1) or Up (-1) through the listed notes; the ends do not wrap.
    void moveSelection(int step);
    // Acts on one key press; true when the key was used and goes no further.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus);

    // The selected note when it is listed.
    Note *selectedListNote();

    std::optional<QUuid> notePendingDeletionId() const { return m_notePendingDeletionId; }
    bool showingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    // Asks for confirmation, unless the note is locked and not unlocked.
    void requestDelete(Note *note);
    void cancelDelete();
    void confirmDelete();
    // Deletes the note and saves, selecting the next listed note when it was
    // selected; its attachment files and index rows go once the store holds
    // the deletion.
    void deleteNote(Note *note);
    // The listed note below the deleted one, or above it when it is the last.
    Note *nextSelection(const Note *deleted);

    void togglePin(Note *note);
    void moveNote(Note *note, Folder *folder);
    void removeFromFolder(Note *note);

Q_SIGNALS:
    // Show the delete confirmation for notePendingDeletionId().
    void deleteConfirmationRequested();
    // A deletion's attachment index rows are gone.
    void attachmentIndexCleanupFinished();

private:
    Note *insertNewNote();
    bool mayDelete(const Note *note) const;

    NoteListModel *m_model;
    QPointer<AppState> m_appState;
    QPointer<ModelContext> m_context;
    AnalyticsService *m_analytics;
    NoteLockService &m_lock;
    LocalAttachmentIndex *m_index;
    std::optional<QUuid> m_notePendingDeletionId;
    bool m_showingDeleteConfirmation = false;
};
