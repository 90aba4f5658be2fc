/*
 * Picks the copy of a note's text that work outside the editor reads or changes: the content, the
 * controller's draft or the lock service's draft. read() and rewrite() test these in the same
 * order, so a change starts from the text a read would return. The controller passed in has to
 * belong to the same note, as neither function compares the two.
 */
#include "NoteEditedText.h"

#include "NoteLockController.h"
#include "NoteLockService.h"
#include "model/Note.h"
#include "tasks/NoteTaskSync.h"

namespace NoteEditedText {

namespace {

bool isOpen(const NoteLockController *lock)
{
    return lock && lock->state() == NoteLockController::State::Open;
}

NoteLockService &serviceOr(NoteLockService *given)
{
    return given ? *given : NoteLockService::shared();
}

} // namespace

std::optional<QString> read(const Note &note, NoteLockController *shownLock, NoteLockService *given)
{
    if (!note.isLocked())
        return note.content();
    // The shown screen's draft may hold edits not sealed yet.
    if (isOpen(shownLock))
        return shownLock->draft();
    NoteLockService &lockService = serviceOr(given);
    if (lockService.isUnlocked(&note))
        return lockService.draftText(&note);
    return std::nullopt;
}

bool rewrite(Note &note, NoteLockController *shownLock, const std::function<QString(const QString &)> &change,
             NoteLockService *given)
{
    if (!note.isLocked()) {
        NoteTaskSync::setContent(note, change(note.content()));
        return true;
    }
    if (isOpen(shownLock)) {
        shownLock->replaceDraft(change(shownLock->draft()));
        // replaceDraft() only hands the text to the lock and schedules no save, so without this
        // call the note would keep its old sealed body.
        shownLock->sealNow();
        return true;
    }
    NoteLockService &lockService = serviceOr(given);
    if (!lockService.isUnlocked(&note))
        return false;
    lockService.saveDraft(&note, change(lockService.draftText(&note)));
    return true;
}

NoteTextAccess access()
{
    // With no controller given, an open locked note is written by saveDraft(), whose
    // draftChanged() signal brings the new text to a controller showing it.
    return NoteTextAccess([](Note &note) { return read(note, nullptr); },
                          [](Note &note, const QString &text) {
                              return rewrite(note, nullptr, [&text](const QString &) { return text; });
                          });
}

} // namespace NoteEditedText
