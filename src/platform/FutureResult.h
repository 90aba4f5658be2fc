#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <utility>

namespace FutureResult {

// Hands the future's result to callback on context's thread once it is there, as QFuture::then(context, …) does,
// but says nothing when the context is gone first or the future was cancelled (Qt 6.4's then() asserts in debug
// builds when its context goes before the future ends). Call it on the context's thread.
template<typename T, typename Callback> void onResult(const QFuture<T> &future, QObject *context, Callback callback)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, callback = std::move(callback)]() mutable {
                         watcher->deleteLater();
                         if (!watcher->isCanceled() && watcher->future().resultCount() > 0)
                             callback(watcher->result());
                     });
    watcher->setFuture(future);
}

} // namespace FutureResult
