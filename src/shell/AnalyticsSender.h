#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>

class AnalyticsSenderWorker;

// Posts analytics payloads from a thread of its own, so the network never
// holds up the interface: each payload is one form POST with a time limit
// on silence (timeoutMs) and one on its whole answer (twice that), of which
// no more than kMaxAnswerBytes is read; answers and errors are ignored,
// nothing is retried. Payloads handed over together go one after the other,
// each after the previous one ended.
class AnalyticsSender
{
public:
    struct Payload
    {
        QUrl url;
        QByteArray formBody; // application/x-www-form-urlencoded
    };

    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    explicit AnalyticsSender(int timeoutMs);
    ~AnalyticsSender();

    AnalyticsSender(const AnalyticsSender &) = delete;
    AnalyticsSender &operator=(const AnalyticsSender &) = delete;

    // Any thread.
    void send(const QList<Payload> &sequence);
    // Blocks until every payload handed over has ended, or timeoutMs passed.
    // True when none is left.
    bool waitForIdle(int timeoutMs);
    int pendingCount() const;

private:
    friend class AnalyticsSenderWorker;
    void ended(int count);

    QThread m_thread;
    AnalyticsSenderWorker *m_worker;
    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    int m_pending = 0;
};
