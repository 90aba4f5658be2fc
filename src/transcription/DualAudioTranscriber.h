#pragma once

#include "RecognitionPipeline.h"
#include "SourceSwitcher.h"
#include "SpeechResampler.h"
#include "TranscriptionCapture.h"
#include "platform/audio/PulseCapture.h"

#include <QThread>
#include <atomic>
#include <deque>
#include <memory>

// Both sides of a meeting through one recogniser, one side at a time: the
// microphone and the computer's sound are captured together, their levels
// decide on a serial worker which side is transcribed (SourceSwitcher), the
// active side's blocks go to its recognition pipeline and the last system
// blocks wait in a ring that is replayed when the system side takes over.
// A side that falls silent goes through the sound it was given before its
// session ends; finish() does so for both sides after the blocks the serial
// worker still holds. Lives on the main thread; used for one run.
class DualAudioTranscriber : public TranscriptionCapture
{
    Q_OBJECT

public:
    static constexpr int MaxRingSize = 30;

    explicit DualAudioTranscriber(std::shared_ptr<SpeechRecognizer> recognizer, QObject *parent = nullptr);
    ~DualAudioTranscriber() override;

    std::optional<RecognitionError> start() override;
    void stop() override;
    bool finish() override;

private:
    void micArrived(const float *samples, qsizetype frames, const PulseCapture::Format &format);
    void systemArrived(const float *samples, qsizetype frames, const PulseCapture::Format &format);
    void onVad(std::function<void()> work);
    static void logFirstBuffers(const char *label, qsizetype count, const AudioChunk &chunk, float level);
    void evaluateSources(); // on the serial worker
    void switchTo(const QString &target);
    void pipelineFinished();
    RecognitionPipeline *makePipeline(const QString &label, Side side, QThread *thread);

    std::shared_ptr<SpeechRecognizer> m_recognizer;
    QThread m_micThread;
    QThread m_sysThread;
    QThread m_vadThread;
    RecognitionPipeline *m_micPipeline = nullptr;
    RecognitionPipeline *m_systemPipeline = nullptr;
    QObject *m_vad = nullptr;
    std::unique_ptr<PulseCapture> m_micCapture;
    std::unique_ptr<PulseCapture> m_sysCapture;
    SpeechResampler m_resampler; // system audio thread only
    qsizetype m_micBuffers = 0;  // counted on the microphone's sound thread
    qsizetype m_sysBuffers = 0;  // counted on the computer sound's thread
    std::atomic<bool> m_isRunning{false};
    int m_pipelinesFinishing = 0; // main thread
    // Serial worker only:
    SourceSwitcher m_switcher;
    std::deque<SharedAudioChunk> m_sysRing;
};
