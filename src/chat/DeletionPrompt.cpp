/*
 * Builds the translated title and message shown before notes are deleted.
 */
#include "DeletionPrompt.h"

#include "model/Note.h"

#include <QStringList>

namespace DeletionPrompt {

QString title(qsizetype count)
{
    return count < 2 ? qtTrId("chat.deleteNote.title") : qtTrId("chat.deleteNote.titleMultiple %lld", int(count));
}

QString message(const QList<Note *> &notes)
{
    QStringList quoted;
    quoted.reserve(notes.size());
    for (const Note *note : notes)
        quoted.append(QStringLiteral("\u201C") + note->title() + QStringLiteral("\u201D"));
    // All titles enter through one arg call, so a "%1" inside a title stays as typed.
    return qtTrId("chat.deleteNote.message").arg(quoted.join(QStringLiteral(", ")));
}

} // namespace DeletionPrompt
