#pragma once

#include "SpeechRecognizer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// One source's endless chain of recognition sessions over a shared
// recogniser, reporting one growing text: when a session ends (a final
// result or an error) what it heard is banked and the next session starts,
// at the earliest 1.5 s after the previous one started or was recycled.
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
    void stop();
    void append(const SharedAudioChunk &chunk);

    // The banked text and the current partial joined (read on the pipeline's thread).
    QString fullText() const;
    bool isRunning() const { return m_isRunning; }
    quint64 sessionId() const { return m_sessionId; }

    // The watchdog's line for a session that has produced nothing: where the
    // speech model for the locale goes, as that is the likely cause.
    QString watchdogAdvice() const;

    // A session's result or error, on the pipeline's thread.
    void handleResult(quint64 session, const QString &text, bool isFinal);
    void handleError(quint64 session, const RecognitionError &error);

private:
    void runHere(std::function<void()> work);
    void startSession();
    void commitPartial();
    void emitIfChanged();
    void recycleSession();
    void endTask(std::unique_ptr<SpeechRecognitionTask> task);
    double now() const { return m_clock(); }

    const QString m_label;
    std::shared_ptr<SpeechRecognizer> m_recognizer;
    std::unique_ptr<SpeechRecognitionTask> m_task;
    bool m_isRunning = false;
    QString m_finalizedText;
    QString m_currentPartial;
    QString m_lastEmitted;
    quint64 m_sessionId = 0;
    bool m_firstPartialReceived = false;
    double m_sessionStart = 0;
    double m_lastRestart = -1e9;
    Clock m_clock;
    Scheduler m_schedule;
};
