#include "DualAudioTranscriber.h"

#include "TranscriptText.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDual, "quillet.transcription.dual", QtInfoMsg)

namespace {

double secondsNow()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

SharedAudioChunk copyChunk(const float *samples, qsizetype frames, const PulseCapture::Format &format)
{
    auto chunk = std::make_shared<AudioChunk>();
    chunk->samples.assign(samples, samples + frames * format.channels);
    chunk->sampleRate = format.sampleRate;
    chunk->channels = format.channels;
    return chunk;
}

} // namespace

DualAudioTranscriber::DualAudioTranscriber(std::shared_ptr<SpeechRecognizer> recognizer, QObject *parent)
    : TranscriptionCapture(parent), m_recognizer(std::move(recognizer))
{
    m_micThread.setObjectName(QStringLiteral("transcription.pipeline.MIC"));
    m_sysThread.setObjectName(QStringLiteral("transcription.pipeline.SYS"));
    m_vadThread.setObjectName(QStringLiteral("vad"));
}

DualAudioTranscriber::~DualAudioTranscriber()
{
    stop();
}

RecognitionPipeline *DualAudioTranscriber::makePipeline(const QString &label, Side side, QThread *thread)
{
    auto *pipeline = new RecognitionPipeline(label, m_recognizer);
    pipeline->onPartial = [this, side](const QString &text) { Q_EMIT textRecognized(side, text); };
    pipeline->onError = [label](const RecognitionError &error) {
        qCInfo(lcDual).noquote() << "[" + label + "] Error:" << error.code << error.description;
    };
    pipeline->moveToThread(thread);
    thread->start();
    return pipeline;
}

std::optional<RecognitionError> DualAudioTranscriber::start()
{
    if (m_isRunning.load())
        return std::nullopt;
    if (!m_recognizer || !m_recognizer->isAvailable())
        return RecognitionError::from(TranscriptionError::RecognizerNotAvailable);
    qCInfo(lcDual) << "[Dual] TIME-DIVISION dual transcription, language" << m_recognizer->locale();
    m_micPipeline = makePipeline(QStringLiteral("MIC"), Microphone, &m_micThread);
    m_systemPipeline = makePipeline(QStringLiteral("SYS"), SystemAudio, &m_sysThread);
    m_vad = new QObject;
    m_vad->moveToThread(&m_vadThread);
    m_vadThread.start();
    m_micBuffers = 0;
    m_sysBuffers = 0;
    m_isRunning.store(true);
    m_micCapture = std::make_unique<PulseCapture>(PulseCapture::Device::Microphone);
    if (const std::optional<PulseCapture::Failure> failure = m_micCapture->start(
            [this](const float *s, qsizetype f, const PulseCapture::Format &fmt) { micArrived(s, f, fmt); })) {
        qCInfo(lcDual).noquote() << "[Dual] Mic capture failed:" << failure->text;
        stop();
        return RecognitionError::from(TranscriptionError::AudioEngineError);
    }
    m_sysCapture = std::make_unique<PulseCapture>(PulseCapture::Device::SystemAudio);
    if (const std::optional<PulseCapture::Failure> failure = m_sysCapture->start(
            [this](const float *s, qsizetype f, const PulseCapture::Format &fmt) { systemArrived(s, f, fmt); })) {
        const RecognitionError error = RecognitionError::fromDualSystemCapture(*failure);
        qCInfo(lcDual).noquote() << "[Dual] System capture failed: code" << error.code << "—" << failure->text;
        stop();
        return error;
    }
    m_micPipeline->start();
    Q_EMIT activeSourceChanged(QStringLiteral("mic"));
    qCInfo(lcDual) << "[Dual] Started (mic active)";
    return std::nullopt;
}

void DualAudioTranscriber::stop()
{
    const bool wasStarted = m_vad != nullptr;
    m_isRunning.store(false);
    m_pipelinesFinishing = 0;
    // No block arrives once both streams are closed.
    if (m_micCapture)
        m_micCapture->stop();
    if (m_sysCapture)
        m_sysCapture->stop();
    m_vadThread.quit();
    m_vadThread.wait();
    delete m_vad;
    m_vad = nullptr;
    m_sysRing.clear();
    for (RecognitionPipeline **pipeline : {&m_micPipeline, &m_systemPipeline}) {
        if (!*pipeline)
            continue;
        QMetaObject::invokeMethod(
            *pipeline, [p = *pipeline] { p->stop(); }, Qt::BlockingQueuedConnection);
    }
    m_micThread.quit();
    m_sysThread.quit();
    m_micThread.wait();
    m_sysThread.wait();
    delete m_micPipeline;
    delete m_systemPipeline;
    m_micPipeline = nullptr;
    m_systemPipeline = nullptr;
    if (wasStarted)
        qCInfo(lcDual) << "[Dual] Stopped";
}

bool DualAudioTranscriber::finish()
{
    if (!m_vad || !m_micPipeline || !m_systemPipeline) {
        stop();
        return true;
    }
    m_isRunning.store(false);
    // No block arrives once both streams are closed; the worker still hands on those it holds, in order.
    if (m_micCapture)
        m_micCapture->stop();
    if (m_sysCapture)
        m_sysCapture->stop();
    qCInfo(lcDual) << "[Dual] Finishing: the recogniser goes through the sound captured so far";
    m_pipelinesFinishing = 2;
    onVad([this, mic = m_micPipeline, system = m_systemPipeline] {
        // The pipelines' last texts leave before these calls reach the main thread.
        for (RecognitionPipeline *pipeline : {mic, system})
            pipeline->finish([this] {
                QMetaObject::invokeMethod(this, &DualAudioTranscriber::pipelineFinished, Qt::QueuedConnection);
            });
    });
    return false;
}

void DualAudioTranscriber::pipelineFinished()
{
    if (m_pipelinesFinishing == 0 || --m_pipelinesFinishing > 0)
        return;
    qCInfo(lcDual) << "[Dual] Finished";
    Q_EMIT finished();
}

void DualAudioTranscriber::onVad(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_vad, std::move(work), Qt::QueuedConnection);
}

// On the microphone's sound thread.
void DualAudioTranscriber::micArrived(const float *samples, qsizetype frames, const PulseCapture::Format &format)
{
    if (!m_isRunning.load())
        return;
    SharedAudioChunk chunk = copyChunk(samples, frames, format);
    const float level = TranscriptText::rmsLevel(*chunk);
    logFirstBuffers("MIC", ++m_micBuffers, *chunk, level);
    Q_EMIT levelChanged(Microphone, std::min(level * 500.0f, 100.0f));
    onVad([this, chunk, level] {
        m_switcher.addMicLevel(level);
        if (m_switcher.activeSource() == QLatin1String("mic"))
            m_micPipeline->append(chunk);
        evaluateSources();
    });
}

// On the computer sound's thread: converted to 16 kHz mono first; a failed
// conversion drops the cycle.
void DualAudioTranscriber::systemArrived(const float *samples, qsizetype frames, const PulseCapture::Format &format)
{
    if (!m_isRunning.load() || frames <= 0)
        return;
    const qsizetype count = ++m_sysBuffers;
    AudioChunk raw;
    raw.samples.assign(samples, samples + frames * format.channels);
    raw.sampleRate = format.sampleRate;
    raw.channels = format.channels;
    std::optional<AudioChunk> converted = m_resampler.convert(raw);
    if (!converted || converted->samples.empty())
        return;
    auto chunk = std::make_shared<const AudioChunk>(std::move(*converted));
    const float level = TranscriptText::rmsLevel(*chunk);
    logFirstBuffers("SYS", count, *chunk, level);
    Q_EMIT levelChanged(SystemAudio, level * 50.0f);
    onVad([this, chunk, level] {
        m_switcher.addSystemLevel(level);
        if (m_switcher.activeSource() == QLatin1String("system")) {
            m_systemPipeline->append(chunk);
        } else {
            m_sysRing.push_back(chunk);
            while (m_sysRing.size() > size_t(MaxRingSize))
                m_sysRing.pop_front();
        }
        evaluateSources();
    });
}

// The first five buffers of each source say that sound comes in, and how loud.
void DualAudioTranscriber::logFirstBuffers(const char *label, qsizetype count, const AudioChunk &chunk, float level)
{
    if (count <= 5)
        qCInfo(lcDual).noquote() << QStringLiteral("🎧 [%1] Buffer #%2: %3 frames, RMS=%4")
                                        .arg(QLatin1String(label))
                                        .arg(count)
                                        .arg(chunk.frames())
                                        .arg(double(level), 0, 'f', 4);
}

void DualAudioTranscriber::evaluateSources()
{
    QString log;
    const std::optional<QString> target = m_switcher.evaluate(secondsNow(), &log);
    if (!log.isEmpty())
        qCDebug(lcDual).noquote() << log;
    if (target)
        switchTo(*target);
}

void DualAudioTranscriber::switchTo(const QString &target)
{
    const QString from = m_switcher.activeSource();
    if (target == from)
        return;
    const qsizetype replay = target == QLatin1String("system") ? qsizetype(m_sysRing.size()) : 0;
    qCInfo(lcDual).noquote() << "[Dual] Switch:" << from << "→" << target << "(replaying" << replay << "sys buffers)";
    // The side that falls silent still goes through what it was given.
    (from == QLatin1String("mic") ? m_micPipeline : m_systemPipeline)->pause();
    m_switcher.switched(target, secondsNow());
    if (target == QLatin1String("mic")) {
        m_micPipeline->resume();
    } else {
        m_systemPipeline->resume();
        for (const SharedAudioChunk &chunk : m_sysRing)
            m_systemPipeline->append(chunk);
    }
    m_sysRing.clear();
    Q_EMIT activeSourceChanged(target);
}
