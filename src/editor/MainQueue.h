#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;

// Work to run later on the main thread: the editor's write-back delay, the
// note screen's autosave, "on the next turn". Each scheduled piece of work
// has a ticket by which it can be cancelled, and it is dropped when its
// context object is destroyed first. Tests replace the real clock with one
// they advance by hand (a subclass overriding schedule() and cancel()).
class MainQueue
{
public:
    using Ticket = quint64;

    static MainQueue &shared();

    MainQueue() = default;
    virtual ~MainQueue();
    MainQueue(const MainQueue &) = delete;
    MainQueue &operator=(const MainQueue &) = delete;

    // Runs work after delayMs milliseconds (0: on the next turn of the event
    // loop) unless cancelled or context (never null) is gone by then. The
    // ticket is never 0.
    virtual Ticket schedule(int delayMs, QObject *context, std::function<void()> work);
    // Drops the work of a ticket that has not run yet; 0 and spent tickets are ignored.
    virtual void cancel(Ticket ticket);

private:
    Ticket m_lastTicket = 0;
    QHash<Ticket, QPointer<QTimer>> m_timers;
};
