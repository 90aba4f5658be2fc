/*
 * Turns user actions on the note list into changes of the store and the app state. A key press
 * either moves the selection or posts a delete request, which comes back through the notification
 * bus and ends in a confirmation signal; the deletion follows on confirmDelete(). The note
 * awaiting confirmation is held by id, not by pointer, and looked up again when the answer comes.
 * A deletion moves the selection off the note before the note is removed, then saves.
 */
#include "NoteListController.h"

#include "NoteListKeys.h"
#include "NoteListModel.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/NoteDeletion.h"
#include "note/NoteLockService.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"

#include <QTimer>

namespace {

constexpr int kPendingTranscriptionDelayMs = 150;

} // namespace

NoteListController::NoteListController(NoteListModel *model, QObject *parent)
    : QObject(parent), m_model(model), m_appState(model->appState()), m_context(model->modelContext()),
      m_analytics(&AnalyticsService::shared()), m_lock(NoteLockService::shared()),
      m_index(&LocalAttachmentIndex::shared())
{
    NotificationBus::shared().observe(NotificationName::NoteListRequestDeleteSelection, this,
                                      [this](const QVariantMap &) {
                                          if (Note *note = selectedListNote())
                                              requestDelete(note);
                                      });
}

// --- Creating notes -------------------------------------------------------------------

Note *NoteListController::insertNewNote()
{
    const AppState::SidebarItem selection = m_appState->sidebarSelection();
    const std::optional<QUuid> folderId = selection.isFolder() ? std::optional(selection.folderId()) : std::nullopt;
    auto *note = new Note(qtTrId("note.new"), QString(), folderId);
    m_context->insert(note);
    m_context->save(); // a failed save is left to the autosave
    m_appState->setSelectedNote(note);
    return note;
}

Note *NoteListController::createNote()
{
    Note *note = insertNewNote();
    m_analytics->trackNoteCreated(false, note->folderId());
    return note;
}

Note *NoteListController::createTranscriptionNote()
{
    Note *note = insertNewNote();
    // With the app state as the timer's context, the call is dropped if the app state is destroyed
    // first, so the captured pointer is not used after that.
    QTimer::singleShot(kPendingTranscriptionDelayMs, m_appState,
                       [appState = m_appState] { appState->setPendingAutoTranscription(true); });
    m_analytics->trackNoteCreated(true, note->folderId());
    return note;
}

// --- Selection ----------------------------------------------------------------------------

void NoteListController::selectLater(const std::optional<QUuid> &noteId)
{
    QMetaObject::invokeMethod(
        this,
        [this, noteId] {
            // The id is resolved when the queued call runs, not when the row is clicked. A note
            // deleted in between is not found, and the selection is cleared instead of pointing at
            // it.
            if (m_appState)
                m_appState->setSelectedNote(noteId ? m_model->noteWithId(*noteId) : nullptr);
        },
        Qt::QueuedConnection);
}

void NoteListController::moveSelection(int step)
{
    const QList<Note *> &notes = m_model->rows();
    if (notes.isEmpty())
        return;
    Note *selected = m_appState->selectedNote();
    // With five notes listed, position 4 and step +1 give 5, which is bounded back to 4. A
    // selected note that is not listed counts as no position: Down then starts at the first row
    // and Up at the last.
    const qsizetype position = selected ? notes.indexOf(selected) : -1;
    qsizetype target;
    if (position >= 0)
        target = qBound<qsizetype>(0, position + step, notes.size() - 1);
    else
        target = step < 0 ? notes.size() - 1 : 0;
    m_appState->setSelectedNote(notes.at(target));
}

bool NoteListController::handleKey(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus)
{
    switch (NoteListKeys::action(key, modifiers, textHasFocus, m_appState->selectedNote() != nullptr)) {
    case NoteListKeyAction::PassOn: return false;
    case NoteListKeyAction::RequestDelete:
        // The observer set up in the constructor answers this post. It looks the note up among the
        // listed ones, so a selected note that is not listed leads to no confirmation.
        NotificationBus::shared().post(NotificationName::NoteListRequestDeleteSelection);
        return true;
    case NoteListKeyAction::SelectNext: moveSelection(+1); return true;
    case NoteListKeyAction::SelectPrevious: moveSelection(-1); return true;
    }
    return false;
}

Note *NoteListController::selectedListNote()
{
    Note *selected = m_appState->selectedNote();
    if (!selected)
        return nullptr;
    const QList<Note *> &notes = m_model->filteredNotes();
    for (Note *note : notes) {
        if (note->id() == selected->id())
            return note;
    }
    return nullptr;
}

// --- Deleting -----------------------------------------------------------------------------

bool NoteListController::mayDelete(const Note *note) const
{
    // A locked note can be deleted while the lock service holds it unlocked.
    return !note->isLocked() || m_lock.isUnlocked(note);
}

void NoteListController::requestDelete(Note *note)
{
    if (!note || !mayDelete(note))
        return;
    m_notePendingDeletionId = note->id();
    m_showingDeleteConfirmation = true;
    Q_EMIT deleteConfirmationRequested();
}

void NoteListController::cancelDelete()
{
    m_notePendingDeletionId.reset();
    m_showingDeleteConfirmation = false;
}

void NoteListController::confirmDelete()
{
    if (m_notePendingDeletionId) {
        // The note may have gone while the confirmation was open; then nothing is deleted.
        // deleteNote() also tests the lock again, so a note locked in the meantime is kept.
        if (Note *note = m_model->noteWithId(*m_notePendingDeletionId))
            deleteNote(note);
    }
    m_notePendingDeletionId.reset();
    m_showingDeleteConfirmation = false;
}

Note *NoteListController::nextSelection(const Note *deleted)
{
    const QList<Note *> &notes = m_model->filteredNotes();
    qsizetype position = -1;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (notes.at(i)->id() == deleted->id()) {
            position = i;
            break;
        }
    }
    // With A, B, C listed, deleting B gives C and deleting C gives B. A note that is not listed,
    // or is the sole one, has no replacement.
    if (position < 0 || notes.size() < 2)
        return nullptr;
    return position < notes.size() - 1 ? notes.at(position + 1) : notes.at(position - 1);
}

void NoteListController::deleteNote(Note *note)
{
    if (!note || !mayDelete(note))
        return;
    const QUuid deletedId = note->id();
    // Id and replacement are taken while the note is still listed: nextSelection() finds its place
    // by id, and the steps after the removal use the id alone.
    Note *replacement = nextSelection(note);

    m_appState->insertRecentlyDeletedNoteId(deletedId);
    // The selection moves before the removal, so that the app state does not keep pointing at a
    // removed note. A deletion of some other note leaves the selection as it is.
    if (Note *selected = m_appState->selectedNote(); selected && selected->id() == deletedId)
        m_appState->setSelectedNote(replacement);
    m_lock.closeDeletedNote(deletedId);
    NoteDeletion::removeNote(note, *m_context, *m_index, this, [this] { Q_EMIT attachmentIndexCleanupFinished(); });
    // Saved at once, so that the files go now; refused, the deletion stays pending and the files wait for it.
    m_context->save();
    m_analytics->trackNoteDeleted(deletedId);
}

// --- Pinning and moving ---------------------------------------------------------------

void NoteListController::togglePin(Note *note)
{
    note->setIsPinned(!note->isPinned());
    // Read after the flip, so the new state is what gets tracked.
    m_analytics->trackNotePinToggled(note->id(), note->isPinned());
}

// folder must not be null; removeFromFolder() is the way to leave a note without a folder.
void NoteListController::moveNote(Note *note, Folder *folder)
{
    note->setFolderId(folder->id());
}

void NoteListController::removeFromFolder(Note *note)
{
    note->setFolderId(std::nullopt);
}
