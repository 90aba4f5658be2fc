#pragma once

#include "SpeechRecognizer.h"
#include "SpeechResampler.h"
#include "TranscriptionCapture.h"
#include "platform/audio/PulseCapture.h"

#include <atomic>
#include <memory>
#include <mutex>

// One source alone, recorded and recognised by a session of its own that is
// restarted when the recogniser ends it, at most MaxRestarts times in the
// helper's life; its text is the words of all its sessions, in order. The audio thread appends to the current session behind a
// mutex, so a restart never races it. finish() ends the sound and lets the
// session go through what it was given: its final result ends the capture.
// Lives on the main thread.
class CaptureHelper : public TranscriptionCapture
{
    Q_OBJECT

public:
    static constexpr int MaxRestarts = 5;

    CaptureHelper(Side side, std::shared_ptr<SpeechRecognizer> recognizer, QObject *parent = nullptr);
    ~CaptureHelper() override;

    std::optional<RecognitionError> start() override;
    void stop() override;
    bool finish() override;

    bool isRunning() const { return m_isRunning.load(); }
    int restartCount() const { return m_restartCount; }

    // A session's answer, on the main thread.
    void handleResult(quint64 session, const QString &text, bool isFinal);
    void handleError(quint64 session, const RecognitionError &error);

private:
    void startRecognitionTask();
    bool restartRecognition();
    void dropEndedSession();
    void endFinishing();
    void audioArrived(const float *samples, qsizetype frames, const PulseCapture::Format &format);
    void logBuffer(const AudioChunk &chunk, int sampleRate);
    QString prefix() const;

    const Side m_side;
    std::shared_ptr<SpeechRecognizer> m_recognizer;
    std::unique_ptr<PulseCapture> m_capture;
    SpeechResampler m_resampler; // audio thread only
    qsizetype m_bufferCount = 0; // audio thread only; the computer sound's counts on across starts
    std::mutex m_taskMutex;
    std::unique_ptr<SpeechRecognitionTask> m_task;
    quint64 m_session = 0;
    std::atomic<bool> m_isRunning{false};
    bool m_isFinishing = false;  // the last session goes through its sound
    QString m_lastTranscription; // the capture's whole text as last reported
    QString m_endedSessionsText; // the words of the sessions that ended before the running one
    int m_restartCount = 0;
};
