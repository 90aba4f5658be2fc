#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

// Runs the event loop until `done` holds, however long the work takes: the work watched ends the wait, never
// a time on the clock (a busy machine only makes it later; a test that waits for ever is ended by CTest's own
// limit). `done` is checked after each batch of events, and every few milliseconds besides, for work that
// ends on another thread without an event here. Deferred deletions run too, as in QTest::qWait.
template<typename Done> bool eventsUntil(Done done)
{
    QTimer recheck;
    recheck.start(5);
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
