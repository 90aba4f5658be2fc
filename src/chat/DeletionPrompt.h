#pragma once

#include <QList>
#include <QString>

class Note;

// The texts of the confirmation before the assistant deletes notes.
namespace DeletionPrompt {

// "chat.deleteNote.title" for fewer than two notes, else
// "chat.deleteNote.titleMultiple" with the count.
QString title(qsizetype count);
// Each title in “ ” quotes, joined with ", ", in "chat.deleteNote.message".
QString message(const QList<Note *> &notes);

} // namespace DeletionPrompt
