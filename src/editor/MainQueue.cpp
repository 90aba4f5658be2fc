#include "MainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>

MainQueue &MainQueue::shared()
{
    static MainQueue queue;
    return queue;
}

MainQueue::~MainQueue()
{
    const QHash<Ticket, QPointer<QTimer>> timers = std::exchange(m_timers, {});
    for (const QPointer<QTimer> &timer : timers)
        delete timer.data();
}

MainQueue::Ticket MainQueue::schedule(int delayMs, QObject *context, std::function<void()> work)
{
    const Ticket ticket = ++m_lastTicket;
    // The timer belongs to the application, not to the context: work may
    // delete its own context, and a timer must not go while it is firing.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    const QPointer<QObject> guard(context);
    QObject::connect(timer, &QTimer::timeout, timer, [this, ticket, timer, guard, work = std::move(work)] {
        m_timers.remove(ticket);
        timer->deleteLater();
        if (guard)
            work();
    });
    m_timers.insert(ticket, timer);
    timer->start(qMax(0, delayMs));
    return ticket;
}

void MainQueue::cancel(Ticket ticket)
{
    if (const QPointer<QTimer> timer = m_timers.take(ticket))
        delete timer.data();
}
