#include "RecognitionPipeline.h"

#include "TranscriptText.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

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
    for (Session &session : m_sessions) {
        if (session.task)
            session.task->cancel();
    }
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
        for (Session &session : m_sessions) {
            if (session.task)
                session.task->cancel();
        }
        m_sessions.clear();
        m_isRunning = true;
        m_finalizedText.clear();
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

void RecognitionPipeline::pause()
{
    runHere([this] {
        m_isRunning = false;
        pauseLiveSession();
        bankEndedSessions();
        finishIfDone();
    });
}

void RecognitionPipeline::finish(std::function<void()> done)
{
    runHere([this, done = std::move(done)] {
        m_isRunning = false;
        m_onFinished = done;
        pauseLiveSession();
        bankEndedSessions();
        finishIfDone();
    });
}

void RecognitionPipeline::stop()
{
    runHere([this] {
        m_isRunning = false;
        m_onFinished = nullptr;
        for (Session &session : m_sessions) {
            m_finalizedText =
                TranscriptText::joined(m_finalizedText, TranscriptText::joined(session.committed, session.partial));
            if (session.task) {
                session.task->endAudio();
                session.task->cancel();
            }
        }
        m_sessions.clear();
    });
}

void RecognitionPipeline::append(const SharedAudioChunk &chunk)
{
    runHere([this, chunk] {
        if (m_sessions.empty() || !m_sessions.back().live || !m_sessions.back().task)
            return;
        for (const float sample : chunk->samples)
            m_sessionPeak = std::max(m_sessionPeak, std::abs(sample));
        m_sessionHeardSound = true;
        m_sessions.back().task->append(chunk);
    });
}

// The running session hears no more sound and goes through what it has; a
// session without a task has nothing to go through and ends here.
void RecognitionPipeline::pauseLiveSession()
{
    if (m_sessions.empty() || !m_sessions.back().live)
        return;
    Session &session = m_sessions.back();
    session.live = false;
    if (session.task)
        session.task->endAudio();
    else
        endSession(session.id);
}

RecognitionPipeline::Session *RecognitionPipeline::sessionOf(quint64 id)
{
    for (Session &session : m_sessions) {
        if (session.id == id)
            return &session;
    }
    return nullptr;
}

QString RecognitionPipeline::fullText() const
{
    QString text = m_finalizedText;
    for (const Session &session : m_sessions)
        text = TranscriptText::joined(text, TranscriptText::joined(session.committed, session.partial));
    return text;
}

void RecognitionPipeline::startSession()
{
    if (!m_isRunning || !m_recognizer)
        return;
    pauseLiveSession(); // never two running sessions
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
    m_sessionStart = now();
    m_sessionPeak = 0;
    m_sessionHeardSound = false;
    Session started;
    started.id = session;
    started.live = true;
    started.task = m_recognizer->startTask(std::move(callbacks));
    m_sessions.push_back(std::move(started));
    qCDebug(lcPipeline).noquote() << "[" + m_label + "] session #" + QString::number(session) + " (on-device)";
    m_schedule(int(WatchdogInterval * 1000), [self, session] {
        if (self && self->m_isRunning && self->m_sessionId == session && !self->m_firstPartialReceived)
            qCInfo(lcPipeline).noquote() << self->watchdogAdvice();
    });
}

// What the watchdog says of a session that has recognised no word for
// WatchdogInterval seconds: that, and what it was given to hear. Silence
// gives no words from a model that works as well as from one that does not.
QString RecognitionPipeline::watchdogAdvice() const
{
    const QString head = "[" + m_label + "] no words recognised in the " + QString::number(WatchdogInterval, 'f', 1)
        + " s since session #" + QString::number(m_sessionId) + " started";
    if (!m_sessionHeardSound)
        return head + ": no sound reached it";
    if (m_sessionPeak <= 0)
        return head + "; it was given digital silence";
    return head + "; its loudest sound: " + QString::number(20 * std::log10(m_sessionPeak), 'f', 1) + " dBFS";
}

void RecognitionPipeline::handleError(quint64 session, const RecognitionError &error)
{
    Session *ended = sessionOf(session);
    if (!ended)
        return;
    const bool quiet = error.code == RecognitionError::NoMatch || error.code == RecognitionError::NothingHeard
        || error.code == 301 || error.code == RecognitionError::Cancelled;
    if (!ended->live) { // a paused session has gone through its sound
        if (!quiet && onError)
            onError(error);
        endSession(session);
        emitIfChanged();
        finishIfDone();
        return;
    }
    if (error.code == RecognitionError::Cancelled)
        return;
    qCInfo(lcPipeline).noquote() << "[" + m_label + "] error code=" + QString::number(error.code)
            + " domain=" + error.domain + " — " + error.description;
    if (!quiet && onError)
        onError(error);
    endSession(session);
    recycleSession();
}

void RecognitionPipeline::handleResult(quint64 session, const QString &text, bool isFinal)
{
    Session *current = sessionOf(session);
    if (!current)
        return;
    if (!text.isEmpty()) {
        if (current->live && !m_firstPartialReceived) {
            m_firstPartialReceived = true;
            qCDebug(lcPipeline).noquote() << "[" + m_label + "] first partial received";
        }
        takeText(*current, text);
        emitIfChanged();
    }
    if (!isFinal)
        return;
    const bool live = current->live;
    endSession(session);
    if (live) {
        recycleSession();
    } else {
        emitIfChanged();
        finishIfDone();
    }
}

// A session's text so far; a much shorter one is a revision, and what came
// before it is kept.
void RecognitionPipeline::takeText(Session &session, const QString &text)
{
    if (!session.partial.isEmpty()) {
        const qsizetype previous = TranscriptText::characterCount(session.partial);
        const qsizetype next = TranscriptText::characterCount(text);
        if (next < (2 * previous) / 3 && previous >= 10) {
            qCDebug(lcPipeline).noquote() << "[" + m_label + "] revision detected (" + QString::number(previous) + "→"
                    + QString::number(next) + " chars), committing previous";
            session.committed = TranscriptText::joined(session.committed, session.partial);
        }
    }
    session.partial = text;
}

// The session's words are final; ended sessions at the front are banked in order.
void RecognitionPipeline::endSession(quint64 id)
{
    Session *ended = sessionOf(id);
    if (!ended)
        return;
    ended->committed = TranscriptText::joined(ended->committed, ended->partial);
    ended->partial.clear();
    ended->live = false;
    ended->task.reset();
    ended->id = 0; // ended: no later report of it counts
    bankEndedSessions();
}

void RecognitionPipeline::bankEndedSessions()
{
    while (!m_sessions.empty() && m_sessions.front().id == 0) {
        m_finalizedText = TranscriptText::joined(m_finalizedText, m_sessions.front().committed);
        m_sessions.pop_front();
    }
}

void RecognitionPipeline::finishIfDone()
{
    if (!m_onFinished || m_isRunning || !m_sessions.empty())
        return;
    const std::function<void()> done = std::move(m_onFinished);
    m_onFinished = nullptr;
    done();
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
    emitIfChanged();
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
