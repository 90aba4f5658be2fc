#pragma once

#include <QString>

class Note;
class NoteTextAccess;
class Transcription;

// A finished recording's transcript as it goes into a note (the recording
// controls' stop, the tray's stop and save, quit while recording): its block
// below the transcripts marker of the note's text, newest first. A locked note
// takes it into its sealed body only: an open one into its draft, sealed at
// once, and its record then keeps no plain copy of the text; a closed one
// cannot take it, and the caller puts it into a new note. Main thread only.
namespace SavedTranscript {

// Whether the note can take a transcript now: not locked, or locked and open.
bool canTake(Note &note, const NoteTextAccess &text);

// Puts block into the note's text through text and stamps updatedAt. The
// transcription, the note's record of this recording, loses its text and
// segments when the note is locked: the sealed body holds them. False,
// changing nothing, for a note that cannot take it.
bool write(Note &note, Transcription &transcription, const QString &block, const NoteTextAccess &text);

} // namespace SavedTranscript
