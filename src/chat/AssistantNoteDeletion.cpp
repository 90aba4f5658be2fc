#include "AssistantNoteDeletion.h"

#include "model/Note.h"
#include "note/NoteDeletion.h"
#include "note/NoteLockService.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

AssistantNoteDeletion::AssistantNoteDeletion(ModelContext *context, AppState *appState, NoteLockService &lock,
                                             LocalAttachmentIndex &index, AnalyticsService *analytics, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_lock(lock), m_index(index), m_analytics(analytics)
{
}

bool AssistantNoteDeletion::deleteNote(Note *note)
{
    if (!note || !m_context || note->isDeleted())
        return false;
    // A locked note that is not open is never deleted by the assistant.
    if (note->isLocked() && !m_lock.isUnlocked(note))
        return false;
    const QUuid noteId = note->id();
    if (m_appState) {
        m_appState->insertRecentlyDeletedNoteId(noteId);
        if (const Note *selected = m_appState->selectedNote(); selected && selected->id() == noteId)
            m_appState->setSelectedNote(nullptr);
    }
    // An open locked note leaves no key or draft behind (its keychain item goes with the deletion).
    if (note->isLocked())
        m_lock.closeDeletedNote(noteId);
    // The files and index rows go once the caller's save has stored the deletion.
    NoteDeletion::removeNote(note, *m_context, m_index, this, [this] { Q_EMIT indexRowsRemoved(); });
    if (m_analytics)
        m_analytics->trackNoteDeleted(noteId);
    return true;
}
