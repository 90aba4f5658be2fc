#pragma once

#include "platform/audio/PulseCapture.h"

#include <QString>

// The errors of the recording engine and its captures, with their texts in the
// interface's language.
enum class TranscriptionError {
    PermissionDenied,
    RecognizerNotAvailable,
    AudioEngineError,
    RequestCreationFailed,
    SystemAudioNotSupported,
    ScreenCapturePermissionDenied
};

// An error as captures and recognisers report it: where it comes from, its
// number and the text shown to the user.
struct RecognitionError
{
    // Codes of the recogniser: the session was cancelled, nothing was heard,
    // speech was heard but no word recognised.
    static constexpr int Cancelled = 216;
    static constexpr int NothingHeard = 1110;
    static constexpr int NoMatch = 203;

    QString domain;
    int code = 0;
    QString description;

    static RecognitionError from(TranscriptionError error);
    // The computer's sound could not be recorded. The dual transcriber's
    // failures are domain "Dual", -1 (nothing to tap: no server, no output),
    // -2 (the output's format), -3 (no stream), -4 (the stream refused), -5
    // (the stream did not start), described by what keeps the computer's
    // sound shut (no sound server, or it does not open), never by the code;
    // the system-sound helper's are domain
    // "SystemAudioCaptureHelper" with the server's error number (-1 where it
    // gave none, and for a format that cannot be recorded) and the text of
    // the step.
    static RecognitionError fromDualSystemCapture(const PulseCapture::Failure &failure);
    static RecognitionError fromSystemHelperCapture(const PulseCapture::Failure &failure);
};

QString errorDescription(TranscriptionError error);
