#pragma once

#include "transcription/AudioRecordingPermission.h"
#include "transcription/TranscriptionBackend.h"
#include "transcription/TranscriptionCapture.h"

#include <optional>

// The recording engine's machine side for tests: what the microphone, the
// recogniser and the permission answer is set by the test, and the captures
// it makes report only what the test sends through them.

// A capture the test drives: its start answers as told, its reports are sent by hand.
class FakeCapture : public TranscriptionCapture
{
public:
    explicit FakeCapture(std::optional<RecognitionError> failure, int *alive)
        : m_failure(std::move(failure)), m_alive(alive)
    {
        ++*m_alive;
    }
    ~FakeCapture() override { --*m_alive; }
    std::optional<RecognitionError> start() override { return m_failure; }
    void stop() override {}

private:
    std::optional<RecognitionError> m_failure;
    int *m_alive;
};

class FakeRecognizer : public SpeechRecognizer
{
public:
    QString locale() const override { return QStringLiteral("en-US"); }
    bool isAvailable() const override { return true; }
    std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks) override { return nullptr; }
};

class FakeBackend : public TranscriptionBackend
{
public:
    bool speechRecognitionAuthorized() override { return speech; }
    bool microphoneAvailable() override { return microphone; }
    std::shared_ptr<SpeechRecognizer> recognizer(const QString &locale) override
    {
        requestedLocale = locale;
        return hasRecognizer ? std::make_shared<FakeRecognizer>() : nullptr;
    }
    AudioRecordingPermission &systemAudioPermission() override { return permission; }
    std::unique_ptr<TranscriptionCapture> makeCapture(TranscriptionSource source,
                                                      std::shared_ptr<SpeechRecognizer>) override
    {
        madeFor = source;
        auto capture = std::make_unique<FakeCapture>(captureFailure, &aliveCaptures);
        lastCapture = capture.get();
        return capture;
    }

    bool speech = true;
    bool microphone = true;
    bool hasRecognizer = true;
    std::optional<bool> systemAudio = true;
    std::optional<RecognitionError> captureFailure;
    AudioRecordingPermission permission{[this] { return systemAudio; }};
    std::optional<TranscriptionSource> madeFor;
    QString requestedLocale;
    FakeCapture *lastCapture = nullptr;
    int aliveCaptures = 0;
};
