#include "CaptureHelper.h"

#include "TranscriptText.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcCapture, "quillet.transcription.capture")

CaptureHelper::CaptureHelper(Side side, std::shared_ptr<SpeechRecognizer> recognizer, QObject *parent)
    : TranscriptionCapture(parent), m_side(side), m_recognizer(std::move(recognizer))
{
}

CaptureHelper::~CaptureHelper()
{
    stop();
}

QString CaptureHelper::prefix() const
{
    return m_side == Microphone ? QStringLiteral("[MicHelper]") : QStringLiteral("[SysHelper]");
}

std::optional<RecognitionError> CaptureHelper::start()
{
    if (m_isRunning.load())
        return std::nullopt;
    if (!m_recognizer || !m_recognizer->isAvailable()) {
        qCInfo(lcCapture).noquote() << prefix() << "Recognizer not available";
        return RecognitionError::from(TranscriptionError::RecognizerNotAvailable);
    }
    m_capture = std::make_unique<PulseCapture>(m_side == Microphone ? PulseCapture::Device::Microphone
                                                                    : PulseCapture::Device::SystemAudio);
    // The session exists before the first block can arrive.
    startRecognitionTask();
    if (m_side == Microphone)
        m_bufferCount = 0;
    m_isRunning.store(true);
    const std::optional<PulseCapture::Failure> failure =
        m_capture->start([this](const float *samples, qsizetype frames, const PulseCapture::Format &format) {
            audioArrived(samples, frames, format);
        });
    if (failure) {
        stop();
        if (m_side == Microphone) {
            qCInfo(lcCapture).noquote() << prefix() << "❌ Engine start failed:" << failure->text;
            return RecognitionError::from(TranscriptionError::AudioEngineError);
        }
        const RecognitionError error = RecognitionError::fromSystemHelperCapture(*failure);
        qCInfo(lcCapture).noquote() << prefix() << "❌" << error.description << "—" << failure->text;
        return error;
    }
    qCInfo(lcCapture).noquote() << prefix() << "started on" << m_capture->deviceName();
    return std::nullopt;
}

void CaptureHelper::stop()
{
    m_isRunning.store(false);
    m_isFinishing = false;
    if (m_capture)
        m_capture->stop(); // no block arrives after this
    std::unique_ptr<SpeechRecognitionTask> task;
    {
        std::lock_guard lock(m_taskMutex);
        task = std::move(m_task);
        ++m_session;
    }
    if (task) {
        task->endAudio();
        task->cancel();
    }
}

bool CaptureHelper::finish()
{
    m_isRunning.store(false);
    if (m_capture)
        m_capture->stop(); // no block arrives after this
    std::lock_guard lock(m_taskMutex);
    if (!m_task)
        return true;
    // The session's final result (or its end with nothing heard) comes once it has decoded every block.
    m_isFinishing = true;
    m_task->endAudio();
    qCInfo(lcCapture).noquote() << prefix() << "Finishing: the recogniser goes through the sound captured so far";
    return false;
}

// A session that ended and is not followed by another: nothing is left for a finish to wait for.
void CaptureHelper::dropEndedSession()
{
    std::unique_ptr<SpeechRecognitionTask> task;
    {
        std::lock_guard lock(m_taskMutex);
        task = std::move(m_task);
        ++m_session;
    }
}

void CaptureHelper::endFinishing()
{
    dropEndedSession();
    m_isFinishing = false;
    qCInfo(lcCapture).noquote() << prefix() << "Finished";
    Q_EMIT finished();
}

void CaptureHelper::startRecognitionTask()
{
    QPointer<CaptureHelper> self(this);
    quint64 session = 0;
    {
        std::lock_guard lock(m_taskMutex);
        session = ++m_session;
    }
    SpeechRecognitionTask::Callbacks callbacks;
    callbacks.result = [self, session](const QString &text, bool isFinal) {
        if (self)
            QMetaObject::invokeMethod(
                self, [self, session, text, isFinal] { self->handleResult(session, text, isFinal); },
                Qt::QueuedConnection);
    };
    callbacks.error = [self, session](const RecognitionError &error) {
        if (self)
            QMetaObject::invokeMethod(
                self, [self, session, error] { self->handleError(session, error); }, Qt::QueuedConnection);
    };
    std::unique_ptr<SpeechRecognitionTask> task = m_recognizer->startTask(std::move(callbacks));
    std::unique_ptr<SpeechRecognitionTask> old;
    {
        std::lock_guard lock(m_taskMutex);
        old = std::move(m_task);
        m_task = std::move(task);
    }
    if (old)
        old->cancel();
}

bool CaptureHelper::restartRecognition()
{
    if (!m_isRunning.load() || m_restartCount >= MaxRestarts) {
        qCInfo(lcCapture).noquote() << prefix() << "Max restarts reached or not running";
        return false;
    }
    ++m_restartCount;
    qCInfo(lcCapture).noquote() << prefix() << "Restarting recognition (attempt" << m_restartCount << "/" << MaxRestarts
                                << ")";
    m_endedSessionsText = m_lastTranscription; // the next session's words follow these
    startRecognitionTask();
    return true;
}

// On the sound server's thread.
void CaptureHelper::audioArrived(const float *samples, qsizetype frames, const PulseCapture::Format &format)
{
    if (!m_isRunning.load())
        return;
    auto chunk = std::make_shared<AudioChunk>();
    chunk->samples.assign(samples, samples + frames * format.channels);
    chunk->sampleRate = format.sampleRate;
    chunk->channels = format.channels;
    float level = 0;
    if (m_side == SystemAudio) {
        std::optional<AudioChunk> converted = m_resampler.convert(*chunk);
        if (!converted)
            return; // a failed conversion drops this cycle
        *chunk = std::move(*converted);
        logBuffer(*chunk, format.sampleRate);
        level = std::min(100.0f, 500.0f * TranscriptText::meanAbsolute(*chunk));
    } else {
        logBuffer(*chunk, format.sampleRate);
        level = std::min(100.0f, 300.0f * TranscriptText::meanAbsolute(*chunk));
    }
    Q_EMIT levelChanged(m_side, level);
    std::lock_guard lock(m_taskMutex);
    if (m_task)
        m_task->append(chunk);
}

// Counts a buffer: the microphone's first three say that sound comes in, and
// every hundredth of each side how much has gone to the recogniser.
void CaptureHelper::logBuffer(const AudioChunk &chunk, int sampleRate)
{
    ++m_bufferCount;
    if (m_side == Microphone && m_bufferCount <= 3)
        qCInfo(lcCapture).noquote()
            << prefix()
            << QStringLiteral("Buffer #%1: %2 frames at %3Hz").arg(m_bufferCount).arg(chunk.frames()).arg(sampleRate);
    if (m_bufferCount % 100 == 0)
        qCInfo(lcCapture).noquote() << prefix() << QStringLiteral("📊 Sent %1 audio buffers").arg(m_bufferCount);
}

// The capture's text is its whole text: the words of its ended sessions, then this session's.
void CaptureHelper::handleResult(quint64 session, const QString &text, bool isFinal)
{
    if (session != m_session)
        return;
    const QString whole = TranscriptText::appendText(m_endedSessionsText, text);
    if (!text.isEmpty() && whole != m_lastTranscription) {
        m_lastTranscription = whole;
        Q_EMIT textRecognized(m_side, whole);
    }
    if (!isFinal)
        return;
    if (m_isFinishing)
        endFinishing();
    else if (!restartRecognition())
        dropEndedSession();
}

void CaptureHelper::handleError(quint64 session, const RecognitionError &error)
{
    if (session != m_session)
        return;
    qCInfo(lcCapture).noquote() << prefix() << "Recognition error code" << error.code << "domain" << error.domain;
    const bool quiet = error.code == RecognitionError::NothingHeard || error.code == 301
        || error.code == RecognitionError::NoMatch || error.code == RecognitionError::Cancelled;
    if (m_isFinishing) {
        if (!quiet)
            Q_EMIT failed(error);
        endFinishing();
        return;
    }
    // Whatever the error, the session has ended.
    if ((error.code == RecognitionError::NothingHeard || error.code == 301) && restartRecognition())
        return;
    dropEndedSession();
    if (error.code == RecognitionError::NoMatch || error.code == RecognitionError::Cancelled)
        return;
    Q_EMIT failed(error);
}
