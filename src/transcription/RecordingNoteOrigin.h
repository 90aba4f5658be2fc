#pragma once

// Where the note a recording is started for comes from. A note made for the
// recording (by "New Transcription", or by the start itself when there was
// none) that is still blank goes away again when the recording cannot start:
// nothing the user did not write stays behind.
enum class RecordingNoteOrigin {
    Chosen,          // the note on screen, which the user had before
    MadeForRecording // made only to take this recording
};
