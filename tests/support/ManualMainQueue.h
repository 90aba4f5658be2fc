#pragma once

#include "editor/MainQueue.h"

#include <QPointer>
#include <map>
#include <utility>

// A main queue on a clock that only moves when the test says so: work runs
// inside advance(), in the order of its due time (and of scheduling for equal
// times), including work scheduled while advancing.
class ManualMainQueue : public MainQueue
{
public:
    Ticket schedule(int delayMs, QObject *context, std::function<void()> work) override
    {
        const Ticket ticket = ++m_lastTicket;
        m_pending.emplace(std::make_pair(m_now + qMax(0, delayMs), ticket),
                          Entry{QPointer<QObject>(context), std::move(work)});
        return ticket;
    }

    void cancel(Ticket ticket) override
    {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->first.second == ticket) {
                m_pending.erase(it);
                return;
            }
        }
    }

    // Moves the clock on by ms and runs what falls due.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        while (!m_pending.empty() && m_pending.begin()->first.first <= end) {
            auto first = m_pending.begin();
            m_now = qMax(m_now, first->first.first);
            Entry entry = std::move(first->second);
            m_pending.erase(first);
            if (entry.context)
                entry.work();
        }
        m_now = end;
    }

    // Runs what is due now ("the next turn").
    void runPending() { advance(0); }

    qint64 now() const { return m_now; }
    size_t pendingCount() const { return m_pending.size(); }

private:
    struct Entry
    {
        QPointer<QObject> context;
        std::function<void()> work;
    };

    qint64 m_now = 0;
    Ticket m_lastTicket = 0;
    std::map<std::pair<qint64, Ticket>, Entry> m_pending;
};
