#include "NoteLockController.h"

#include "NoteAutosave.h"
#include "NoteLockService.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreLogEraser.h"

NoteLockController::NoteLockController(Note *note, ModelContext *context, NoteAutosave *autosave, NoteLockService &lock,
                                       QObject *parent)
    : QObject(parent), m_note(note), m_context(context), m_autosave(autosave), m_lock(lock), m_lastState(state())
{
    if (m_lastState == State::Open)
        m_draft = m_lock.draftText(note);
    connect(&m_lock, &NoteLockService::lockStateChanged, this, &NoteLockController::followLock);
    connect(&m_lock, &NoteLockService::draftChanged, this, &NoteLockController::followDraft);
    if (m_autosave)
        connect(m_autosave, &NoteAutosave::aboutToSave, this, &NoteLockController::sealDraft);
}

NoteLockController::State NoteLockController::state() const
{
    if (!m_note || !m_note->isLocked())
        return State::Unlocked;
    return m_lock.isUnlocked(m_note) ? State::Open : State::Closed;
}

void NoteLockController::setDraft(const QString &text)
{
    if (text == m_draft || state() != State::Open)
        return;
    m_draft = text;
    // Others (the assistant) read and change the note's text through the lock.
    m_lock.keepDraft(m_note, text);
    if (m_autosave && m_autosave->isEditorReady())
        m_autosave->scheduleSave();
}

void NoteLockController::replaceDraft(const QString &text)
{
    if (text == m_draft || state() != State::Open)
        return;
    m_draft = text;
    m_lock.keepDraft(m_note, text);
    Q_EMIT draftReplaced();
}

void NoteLockController::handleLocked()
{
    if (!m_note)
        return;
    m_draft = m_lock.draftText(m_note);
    // A locked note keeps no task records; they come back once the lock is removed.
    const QList<NoteTask *> tasks = m_note->tasks();
    if (m_context) {
        for (NoteTask *task : tasks)
            m_context->remove(task);
    }
    m_note->setTasks({});
    if (m_context) {
        // No copy of the plain text (body, task titles) stays in the store's files.
        if (StoreLogEraser *eraser = StoreLogEraser::of(m_context))
            eraser->eraseOlderVersions();
        m_context->save();
    }
}

void NoteLockController::relockNow()
{
    if (!m_note)
        return;
    flush();
    m_lock.relock(m_note);
}

void NoteLockController::removeProtection()
{
    if (!m_note)
        return;
    flush();
    m_lock.removeLock(m_note);
    if (m_context)
        m_context->save();
}

void NoteLockController::followLock(const QUuid &noteId)
{
    if (!m_note || noteId != m_note->id())
        return;
    const State now = state();
    if (now == m_lastState)
        return;
    m_lastState = now;
    m_draft = now == State::Open ? m_lock.draftText(m_note) : QString();
    Q_EMIT draftReplaced();
    Q_EMIT stateChanged();
}

void NoteLockController::followDraft(const QUuid &noteId)
{
    if (!m_note || noteId != m_note->id() || state() != State::Open)
        return;
    const QString draft = m_lock.draftText(m_note);
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT draftReplaced();
}

void NoteLockController::sealDraft()
{
    if (!m_note || state() != State::Open)
        return;
    // Plain text that reached the locked note's body is sealed now; the save
    // that follows leaves no copy of it in the store's files.
    const bool plainBody = !m_note->content().isEmpty();
    m_lock.saveDraft(m_note, m_draft);
    StoreLogEraser *eraser = plainBody ? StoreLogEraser::of(m_context) : nullptr;
    if (eraser)
        eraser->eraseOlderVersions();
}

void NoteLockController::flush()
{
    // The last edits are sealed before the key is dropped or the text written back.
    sealDraft();
    if (m_autosave)
        m_autosave->flushPendingSave();
}
