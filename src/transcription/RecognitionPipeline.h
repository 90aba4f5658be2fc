#pragma once

#include "SpeechRecognizer.h"

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

// One source's endless chain of recognition sessions over a shared
// recogniser, reporting one growing text: when a session ends (a final
// result or an error) what it heard is banked and the next session starts,
// at the earliest 1.5 s after the previous one started or was recycled.
// A paused session is not cut short: its sound ends and it goes through what
// it was given, its words kept ahead of those of the sessions after it.
// Every operation runs on the pipeline's own thread (the thread of this
// object); called from another thread it is queued there, in order.
// onPartial and onError run on that thread too.
class RecognitionPipeline : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<double()>; // seconds, monotonic
    using Scheduler = std::function<void(int delayMs, std::function<void()> work)>;

    static constexpr double MinSessionDuration = 1.5;
    static constexpr double WatchdogInterval = 8.0;

    RecognitionPipeline(const QString &label, std::shared_ptr<SpeechRecognizer> recognizer, QObject *parent = nullptr);
    ~RecognitionPipeline() override;

    std::function<void(const QString &text)> onPartial;
    std::function<void(const RecognitionError &error)> onError;

    // Tests drive time by hand.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }

    QString label() const { return m_label; }

    void start();
    void resume();
    // The other side speaks: no sound comes any more, and the running session
    // goes through what it was given before it ends.
    void pause();
    // pause(), then done (on the pipeline's thread) once every session has
    // gone through its sound, at once when none has anything left.
    void finish(std::function<void()> done);
    // Ends every session at once; what they have not reached is dropped.
    void stop();
    void append(const SharedAudioChunk &chunk);

    // The banked text and the texts of the sessions not yet banked, in order
    // (read on the pipeline's thread).
    QString fullText() const;
    bool isRunning() const { return m_isRunning; }
    quint64 sessionId() const { return m_sessionId; }
    // Sessions that have not ended yet: the running one and those going
    // through their sound after a pause.
    int openSessionCount() const { return int(m_sessions.size()); }

    // The watchdog's line for a session that has recognised nothing: that, and
    // the loudest sound it was given.
    QString watchdogAdvice() const;

    // A session's result or error, on the pipeline's thread.
    void handleResult(quint64 session, const QString &text, bool isFinal);
    void handleError(quint64 session, const RecognitionError &error);

private:
    // A session not yet banked: the running one (live) or one going through
    // its sound after a pause. committed holds the text before a revision.
    struct Session
    {
        quint64 id = 0;
        std::unique_ptr<SpeechRecognitionTask> task;
        QString committed;
        QString partial;
        bool live = false;
    };

    void runHere(std::function<void()> work);
    void startSession();
    void pauseLiveSession();
    Session *sessionOf(quint64 id);
    void takeText(Session &session, const QString &text);
    void endSession(quint64 id);
    void bankEndedSessions();
    void finishIfDone();
    void emitIfChanged();
    void recycleSession();
    double now() const { return m_clock(); }

    const QString m_label;
    std::shared_ptr<SpeechRecognizer> m_recognizer;
    std::deque<Session> m_sessions; // oldest first
    std::function<void()> m_onFinished;
    bool m_isRunning = false;
    QString m_finalizedText;
    QString m_lastEmitted;
    quint64 m_sessionId = 0;
    bool m_firstPartialReceived = false;
    float m_sessionPeak = 0; // the running session's loudest sample
    bool m_sessionHeardSound = false;
    double m_sessionStart = 0;
    double m_lastRestart = -1e9;
    Clock m_clock;
    Scheduler m_schedule;
};
