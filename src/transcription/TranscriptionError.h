#pragma once

#include <QString>

// The errors of the recording engine and its captures, with their fixed texts.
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
};

QString errorDescription(TranscriptionError error);
