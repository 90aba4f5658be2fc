#include "RecognitionPipeline.h"

#include "SpeechModels.h"
#include "TranscriptText.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPipeline, "quillet.transcription.pipeline", QtInfoMsg)
// Recognised text is private: its lines go here, off by default.
Q_LOGGING_CATEGORY(lcPipelineText, "quillet.transcription.text", QtWarningMsg)

namespace {

double monotonicSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

RecognitionPipeline::RecognitionPipeline(const QString &label, std::shared_ptr<SpeechRecognizer> recognizer,
                                         QObject *parent)
    : QObject(parent), m_label(label), m_recognizer(std::move(recognizer)), m_clock(&monotonicSeconds)
{
    m_schedule = [this](int delayMs, std::function<void()> work) {
        QTimer::singleShot(delayMs, this, std::move(work));
    };
    m_sessionStart = now();
}

RecognitionPipeline::~RecognitionPipeline()
{
    if (m_task)
        m_task->cancel();
}

void RecognitionPipeline::runHere(std::function<void()> work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void RecognitionPipeline::start()
{
    runHere([this] {
        m_isRunning = true;
        m_finalizedText.clear();
        m_currentPartial.clear();
        m_lastEmitted.clear();
        m_firstPartialReceived = false;
        startSession();
    });
}

void RecognitionPipeline::resume()
{
    runHere([this] {
        m_isRunning = true;
        m_firstPartialReceived = false;
        startSession();
    });
}

void RecognitionPipeline::stop()
{
    runHere([this] {
        m_isRunning = false;
        commitPartial();
        endTask(std::move(m_task));
    });
}

void RecognitionPipeline::append(const SharedAudioChunk &chunk)
{
    runHere([this, chunk] {
        if (m_task)
            m_task->append(chunk);
    });
}

void RecognitionPipeline::endTask(std::unique_ptr<SpeechRecognitionTask> task)
{
    if (!task)
        return;
    task->endAudio();
    task->cancel();
}

QString RecognitionPipeline::fullText() const
{
    if (m_finalizedText.isEmpty())
        return m_currentPartial;
    if (m_currentPartial.isEmpty())
        return m_finalizedText;
    return TranscriptText::trimSpacesAndTabs(m_finalizedText) + QLatin1Char(' ') + m_currentPartial;
}

void RecognitionPipeline::startSession()
{
    if (!m_isRunning || !m_recognizer)
        return;
    const quint64 session = ++m_sessionId;
    QPointer<RecognitionPipeline> self(this);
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
    std::unique_ptr<SpeechRecognitionTask> old = std::move(m_task);
    m_sessionStart = now();
    m_currentPartial.clear();
    m_task = m_recognizer->startTask(std::move(callbacks));
    endTask(std::move(old));
    qCDebug(lcPipeline).noquote() << "[" + m_label + "] session #" + QString::number(session) + " (on-device)";
    m_schedule(int(WatchdogInterval * 1000), [self, session] {
        if (self && self->m_isRunning && self->m_sessionId == session && !self->m_firstPartialReceived)
            qCInfo(lcPipeline).noquote() << self->watchdogAdvice();
    });
}

// What the watchdog says of a session that has heard nothing for WatchdogInterval seconds.
QString RecognitionPipeline::watchdogAdvice() const
{
    const QString locale = m_recognizer ? m_recognizer->locale() : QString();
    return "[" + m_label + "] ⚠️ no partial after " + QString::number(WatchdogInterval, 'f', 1) + "s. "
        + "If this is the mic, the speech model for the locale may not be installed " + "(a model for " + locale
        + " goes in " + SpeechModels::userModelsFolder() + "/" + locale + "/).";
}

void RecognitionPipeline::handleError(quint64 session, const RecognitionError &error)
{
    if (session != m_sessionId || !m_isRunning)
        return;
    if (error.code == RecognitionError::Cancelled)
        return;
    qCInfo(lcPipeline).noquote() << "[" + m_label + "] error code=" + QString::number(error.code)
            + " domain=" + error.domain + " — " + error.description;
    if (error.code != RecognitionError::NoMatch && error.code != RecognitionError::NothingHeard && error.code != 301
        && onError)
        onError(error);
    commitPartial();
    recycleSession();
}

void RecognitionPipeline::handleResult(quint64 session, const QString &text, bool isFinal)
{
    if (session != m_sessionId || !m_isRunning)
        return;
    if (!text.isEmpty()) {
        if (!m_firstPartialReceived) {
            m_firstPartialReceived = true;
            qCDebug(lcPipeline).noquote() << "[" + m_label + "] first partial received";
        }
        if (!m_currentPartial.isEmpty()) {
            const qsizetype previous = TranscriptText::characterCount(m_currentPartial);
            const qsizetype next = TranscriptText::characterCount(text);
            if (next < (2 * previous) / 3 && previous >= 10) {
                qCDebug(lcPipeline).noquote() << "[" + m_label + "] revision detected (" + QString::number(previous)
                        + "→" + QString::number(next) + " chars), committing previous";
                commitPartial();
            }
        }
        m_currentPartial = text;
        emitIfChanged();
    }
    if (isFinal) {
        commitPartial();
        recycleSession();
    }
}

void RecognitionPipeline::commitPartial()
{
    if (m_currentPartial.isEmpty())
        return;
    m_finalizedText = m_finalizedText.isEmpty()
        ? m_currentPartial
        : TranscriptText::trimSpacesAndTabs(m_finalizedText) + QLatin1Char(' ') + m_currentPartial;
    m_currentPartial.clear();
}

void RecognitionPipeline::emitIfChanged()
{
    const QString text = fullText();
    if (text == m_lastEmitted)
        return;
    m_lastEmitted = text;
    qCDebug(lcPipeline).noquote() << "[" + m_label + "] text of " + QString::number(text.size()) + " characters";
    qCDebug(lcPipelineText).noquote() << "[" + m_label + "] → \"" + text + "\"";
    if (onPartial)
        onPartial(text);
}

void RecognitionPipeline::recycleSession()
{
    if (!m_isRunning)
        return;
    if (!m_finalizedText.isEmpty() && m_finalizedText != m_lastEmitted) {
        m_lastEmitted = m_finalizedText;
        if (onPartial)
            onPartial(m_finalizedText);
    }
    const double t = now();
    const double since = std::min(t - m_lastRestart, t - m_sessionStart);
    if (since < MinSessionDuration) {
        QPointer<RecognitionPipeline> self(this);
        m_schedule(int((MinSessionDuration - since) * 1000), [self] {
            if (!self)
                return;
            self->m_lastRestart = self->now();
            self->startSession();
        });
        return;
    }
    m_lastRestart = t;
    startSession();
}
