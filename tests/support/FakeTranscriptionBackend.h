#pragma once

#include "transcription/AudioRecordingPermission.h"
#include "transcription/TranscriptionBackend.h"
#include "transcription/TranscriptionCapture.h"

#include <optional>

// The recording engine's machine side for tests: what the microphone, the
// recogniser and the permission answer is set by the test, and the captures
// it makes report only what the test sends through them.

// A capture the test drives: its start answers as told, its reports are sent by hand. One that finishes
// later leaves its sound to a recogniser that is behind: finish() waits for the test's finished().
class FakeCapture : public TranscriptionCapture
{
public:
    explicit FakeCapture(std::optional<RecognitionError> failure, int *alive, bool finishesLater = false)
        : m_failure(std::move(failure)), m_alive(alive), m_finishesLater(finishesLater)
    {
        ++*m_alive;
    }
    ~FakeCapture() override { --*m_alive; }
    std::optional<RecognitionError> start() override { return m_failure; }
    void stop() override { stopped = true; }
    bool finish() override
    {
        finishing = true;
        if (m_finishesLater)
            return false;
        stop();
        return true;
    }

    bool finishing = false; // its sound has ended
    bool stopped = false;   // everything has ended

private:
    std::optional<RecognitionError> m_failure;
    int *m_alive;
    bool m_finishesLater;
};

class FakeRecognizer : public SpeechRecognizer
{
public:
    explicit FakeRecognizer(QString locale = QStringLiteral("en-US"), bool available = true)
        : m_locale(std::move(locale)), m_available(available)
    {
    }
    QString locale() const override { return m_locale; }
    bool isAvailable() const override { return m_available; }
    std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks) override { return nullptr; }

private:
    QString m_locale;
    bool m_available;
};

class FakeBackend : public TranscriptionBackend
{
public:
    bool speechRecognitionAuthorized() override { return speech; }
    std::optional<MicrophoneProblem> microphoneProblem() override { return micProblem; }
    bool hasSpeechModel(const QString &locale) override { return !localesWithoutModel.contains(locale); }
    std::shared_ptr<SpeechRecognizer> recognizer(const QString &locale) override
    {
        requestedLocale = locale;
        if (!hasRecognizer || localesWithoutModel.contains(locale))
            return nullptr;
        return std::make_shared<FakeRecognizer>(locale, !unavailableLocales.contains(locale));
    }
    AudioRecordingPermission &systemAudioPermission() override { return permission; }
    std::unique_ptr<TranscriptionCapture> makeCapture(TranscriptionSource source,
                                                      std::shared_ptr<SpeechRecognizer>) override
    {
        madeFor = source;
        ++capturesMade;
        std::optional<RecognitionError> failure = captureFailure;
        if (!nextStartFailures.isEmpty())
            failure = nextStartFailures.takeFirst();
        auto capture = std::make_unique<FakeCapture>(failure, &aliveCaptures, capturesFinishLater);
        lastCapture = capture.get();
        return capture;
    }

    bool speech = true;
    std::optional<MicrophoneProblem> micProblem; // none: the microphone opens
    bool hasRecognizer = true;
    std::optional<bool> systemAudio = true;
    std::optional<RecognitionError> captureFailure;
    AudioRecordingPermission permission{[this] { return systemAudio; }};
    std::optional<TranscriptionSource> madeFor;
    QString requestedLocale;
    FakeCapture *lastCapture = nullptr;
    int aliveCaptures = 0;
    int capturesMade = 0;
    bool capturesFinishLater = false; // the captures' recogniser is behind: finish() leaves it sound
    QStringList unavailableLocales;   // recognisers that report unavailable
    QStringList localesWithoutModel;  // no speech model installed (nor a recogniser)
    QList<std::optional<RecognitionError>> nextStartFailures; // the next captures' starts, in order
};
