#include "SavedTranscript.h"

#include "editor/NoteBodyFormat.h"
#include "editor/NoteTextAccess.h"
#include "model/Note.h"
#include "model/Transcription.h"

namespace SavedTranscript {

bool canTake(Note &note, const NoteTextAccess &text)
{
    return text.read(note).has_value();
}

bool write(Note &note, Transcription &transcription, const QString &block, const NoteTextAccess &text)
{
    if (!text.rewrite(note,
                      [&block](const QString &current) { return NoteBodyFormat::appendTranscript(current, block); }))
        return false;
    if (note.isLocked()) {
        // No copy of a locked note's words stays readable in the store.
        transcription.setContent(QString());
        transcription.setSegments(std::nullopt);
    }
    note.setUpdatedAt(Date::now());
    return true;
}

} // namespace SavedTranscript
