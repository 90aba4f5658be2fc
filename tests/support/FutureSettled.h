#pragma once

#include "TestWaits.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QTest>

// Waits until future has finished and every watcher set on it before this call has had its say: watchers
// report from the event loop, in the order in which they were set, so a watcher set now reports after all of
// them (FutureResult::onResult hands its result, or drops a cancelled one, through such a watcher).
template<typename T> bool futureSettled(const QFuture<T> &future)
{
    QFutureWatcher<T> witness;
    bool finished = false;
    QObject::connect(&witness, &QFutureWatcherBase::finished, &witness, [&finished] { finished = true; });
    witness.setFuture(future);
    return TestWaits::until([&finished] { return finished; });
}
