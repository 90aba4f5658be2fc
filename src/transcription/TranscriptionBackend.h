#pragma once

#include "SpeechRecognizer.h"
#include "TranscriptionCapture.h"
#include "model/TranscriptionSource.h"
#include "platform/audio/PulseCapture.h"

#include <memory>
#include <optional>

class AudioRecordingPermission;

// Why the microphone cannot be recorded.
enum class MicrophoneProblem {
    NoSoundServer, // no sound server answers
    NoMicrophone,  // the server has no input device (at most an output's monitor)
    AccessRefused, // the server (or the desktop) refuses this application
    DoesNotOpen    // the input is there but its stream does not open
};

// What the recording engine needs of the machine: the recognisers, the
// microphone, the permission for the computer's sound and the captures.
// The real one runs on PulseAudio and PocketSphinx; tests give fakes.
class TranscriptionBackend
{
public:
    virtual ~TranscriptionBackend() = default;

    // Speech recognition is there at all (a model for some language).
    virtual bool speechRecognitionAuthorized() = 0;
    // What keeps the default microphone from opening now; none when it opens.
    // An output's monitor offered as the default input is no microphone.
    virtual std::optional<MicrophoneProblem> microphoneProblem() = 0;
    // Whether a speech model for the locale is installed (without loading it).
    virtual bool hasSpeechModel(const QString &locale) = 0;
    // A recogniser of the locale; none without a model.
    virtual std::shared_ptr<SpeechRecognizer> recognizer(const QString &locale) = 0;
    virtual AudioRecordingPermission &systemAudioPermission() = 0;
    // The capture of a source: the dual capture for Both.
    virtual std::unique_ptr<TranscriptionCapture> makeCapture(TranscriptionSource source,
                                                              std::shared_ptr<SpeechRecognizer> recognizer) = 0;
};

// PulseAudio and PocketSphinx.
class SystemTranscriptionBackend : public TranscriptionBackend
{
public:
    bool speechRecognitionAuthorized() override;
    std::optional<MicrophoneProblem> microphoneProblem() override;
    bool hasSpeechModel(const QString &locale) override;
    std::shared_ptr<SpeechRecognizer> recognizer(const QString &locale) override;
    AudioRecordingPermission &systemAudioPermission() override;
    std::unique_ptr<TranscriptionCapture> makeCapture(TranscriptionSource source,
                                                      std::shared_ptr<SpeechRecognizer> recognizer) override;

    // The cause of a failed opening of the microphone.
    static MicrophoneProblem problemOf(const PulseCapture::Failure &failure);
};
