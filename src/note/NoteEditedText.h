#pragma once

#include "editor/NoteTextAccess.h"

#include <QString>
#include <functional>
#include <optional>

class Note;
class NoteLockController;
class NoteLockService;

// The text of a note as it is being edited, for work that changes it from
// outside the editor (an attachment's line, meeting minutes, the assistant's
// tools): the draft of an open locked note, through the lock controller of the
// screen that shows it when there is one, else through the lock service (the
// shared one unless another is given); the content of any other note. A
// locked note that is closed has no such text. Main thread only.
namespace NoteEditedText {

// The text; none for a closed locked note.
std::optional<QString> read(const Note &note, NoteLockController *shownLock, NoteLockService *lockService = nullptr);

// Replaces the text with change(text), the task records of the note's
// checklist lines following it; a locked note's draft is sealed at once.
// False, changing nothing, for a closed locked note.
bool rewrite(Note &note, NoteLockController *shownLock, const std::function<QString(const QString &)> &change,
             NoteLockService *lockService = nullptr);

// The same for work that no screen holds (a recording's or a video's
// transcript that arrives later): an open locked note through the lock
// service's draft, which a screen showing the note takes up.
NoteTextAccess access();

} // namespace NoteEditedText
