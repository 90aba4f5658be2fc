#include "AnalyticsSender.h"

#include "platform/BoundedReply.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// Lives on the sender's thread, with the network access of that thread.
class AnalyticsSenderWorker : public QObject
{
public:
    AnalyticsSenderWorker(AnalyticsSender &owner, int timeoutMs) : m_owner(owner), m_timeoutMs(timeoutMs) {}

    void post(QList<AnalyticsSender::Payload> sequence)
    {
        if (sequence.isEmpty())
            return;
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        const AnalyticsSender::Payload payload = sequence.takeFirst();
        QNetworkRequest request(payload.url);
        request.setTransferTimeout(m_timeoutMs);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        const BoundedReply::Limits limits{AnalyticsSender::kMaxAnswerBytes, std::chrono::milliseconds(2 * m_timeoutMs)};
        BoundedReply *answer = BoundedReply::post(*m_network, request, payload.formBody, limits);
        connect(answer, &BoundedReply::finished, this, [this, rest = std::move(sequence)] {
            m_owner.ended(1);
            post(rest);
        });
    }

private:
    AnalyticsSender &m_owner;
    int m_timeoutMs;
    QNetworkAccessManager *m_network = nullptr;
};

AnalyticsSender::AnalyticsSender(int timeoutMs) : m_worker(new AnalyticsSenderWorker(*this, timeoutMs))
{
    m_thread.setObjectName(QStringLiteral("quillet.analytics"));
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

AnalyticsSender::~AnalyticsSender()
{
    // The worker and its network access belong to the sender's thread and are deleted there while its event
    // loop runs; when no event reaches it any more (at process exit), it is deleted here once the thread ended.
    bool deleted = false;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, &deleted] {
            delete worker;
            deleted = true;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    if (!deleted)
        delete m_worker;
}

void AnalyticsSender::send(const QList<Payload> &sequence)
{
    if (sequence.isEmpty())
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_pending += int(sequence.size());
    }
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, sequence] { worker->post(sequence); }, Qt::QueuedConnection);
}

void AnalyticsSender::ended(int count)
{
    QMutexLocker lock(&m_mutex);
    m_pending -= count;
    if (m_pending <= 0)
        m_idle.wakeAll();
}

bool AnalyticsSender::waitForIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    while (m_pending > 0) {
        if (!m_idle.wait(&m_mutex, deadline))
            break;
    }
    return m_pending <= 0;
}

int AnalyticsSender::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_pending;
}
