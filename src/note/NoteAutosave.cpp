/*
 * Turns the edits of one note into delayed saves. Title changes and real text changes end up in
 * scheduleSave(), which restarts a single timer; when it fires, or when a caller flushes earlier,
 * flushPendingSave() stamps and saves. The pending flag, not the ticket, decides whether a flush
 * does anything.
 */
#include "NoteAutosave.h"

#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

NoteAutosave::NoteAutosave(Note *note, ModelContext *context, AppState *appState, MainQueue &queue, QObject *parent)
    : QObject(parent), m_note(note), m_context(context), m_appState(appState), m_queue(queue)
{
    if (note) {
        m_lastContent = note->content();
        connect(note, &Note::contentChanged, this, &NoteAutosave::contentDidChange);
    }
}

void NoteAutosave::editorDidAppear()
{
    m_queue.cancel(m_readyTicket);
    m_readyTicket = m_queue.schedule(ReadyDelay, this, [this] {
        m_readyTicket = 0;
        m_isEditorReady = true;
    });
}

void NoteAutosave::contentDidChange()
{
    const QString content = m_note->content();
    const bool changed = content != m_lastContent;
    // Updated before the early return, so text written while the editor is not ready becomes the
    // baseline instead of counting as a change later.
    m_lastContent = content;
    // A locked note's text is saved through its lock, which this screen does not open.
    if (m_note->isLocked() || !m_isEditorReady || !changed)
        return;
    scheduleSave();
}

void NoteAutosave::titleDidChange()
{
    if (m_note && !m_note->title().trimmed().isEmpty())
        scheduleSave();
}

void NoteAutosave::scheduleSave()
{
    m_hasPendingSave = true;
    m_queue.cancel(m_saveTicket);
    m_saveTicket = m_queue.schedule(SaveDelay, this, [this] {
        m_saveTicket = 0;
        flushPendingSave();
    });
}

void NoteAutosave::flushPendingSave()
{
    if (!m_hasPendingSave)
        return;
    const bool deletedElsewhere =
        !m_note || m_note->isDeleted() || (m_appState && m_appState->recentlyDeletedNoteIds().contains(m_note->id()));
    // Cleared before aboutToSave() goes out: an edit that a listener makes there can set the flag
    // and a new ticket, and both survive this save.
    m_hasPendingSave = false;
    m_queue.cancel(m_saveTicket);
    m_saveTicket = 0;
    if (deletedElsewhere || !m_context)
        return;
    Q_EMIT aboutToSave();
    m_note->setUpdatedAt(Date::now());
    m_context->save(); // a failed save keeps the changes pending for the next one
    Q_EMIT saved();
}

void NoteAutosave::discardPendingSave()
{
    m_hasPendingSave = false;
    m_queue.cancel(m_saveTicket);
    m_saveTicket = 0;
}
