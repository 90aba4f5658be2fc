#pragma once

// What stopping a recording came to for its note.
enum class RecordingStop {
    Saved,        // a transcript with text went into a note
    NothingHeard, // no word was recognised: no transcript and no record were saved, the note is as it was
    NotRecording, // there was no recording to stop
    Finishing,    // the recogniser goes through the sound captured before the stop; the outcome follows
};
