#pragma once

#include "AudioChunk.h"
#include "TranscriptionError.h"

#include <QString>
#include <functional>
#include <memory>

// One recognition session: sound goes in, the session's whole text comes out
// as it grows. Results and errors arrive on the session's own thread. A
// session ends only when its owner ends the audio (a final result, or
// NothingHeard / NoMatch) or cancels it (Cancelled), or on a failure of the
// recogniser. Nothing is reported once the session object is destroyed.
class SpeechRecognitionTask
{
public:
    struct Callbacks
    {
        std::function<void(const QString &text, bool isFinal)> result;
        std::function<void(const RecognitionError &error)> error;
    };

    virtual ~SpeechRecognitionTask() = default;
    // Any rate and channel count; callable from any thread.
    virtual void append(const SharedAudioChunk &chunk) = 0;
    virtual void endAudio() = 0;
    virtual void cancel() = 0;
};

// A recogniser for one language, independent of the engine behind it.
class SpeechRecognizer
{
public:
    virtual ~SpeechRecognizer() = default;
    virtual QString locale() const = 0;
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks callbacks) = 0;
    // Whether it is known that the model loads, so a session would recognise
    // from its first sound; prepare() finds it out otherwise.
    virtual bool isPrepared() const { return true; }
    // Loads the model, blocking: never on the main thread. False when it does not load.
    virtual bool prepare() { return isAvailable(); }
};

// Makes recognisers by locale; none when the locale has no model.
using SpeechRecognizerProvider = std::function<std::shared_ptr<SpeechRecognizer>(const QString &locale)>;
