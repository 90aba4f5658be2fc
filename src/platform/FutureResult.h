#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Taking a future's result on a receiver's thread. QFuture::then(context, …) runs its continuation inside the
// future's own lock when the future has already finished (Qt 6.4), so a continuation that releases or replaces
// that future there never returns. A watcher owned by the receiver always reports from the event loop instead.
namespace FutureResult {

namespace detail {
template<typename T, typename Fn> struct Invoked
{
    using type = std::invoke_result_t<Fn &, const T &>;
};
template<typename Fn> struct Invoked<void, Fn>
{
    using type = std::invoke_result_t<Fn &>;
};
template<typename T> struct Unwrapped
{
    using type = T;
    static constexpr bool isFuture = false;
};
template<typename U> struct Unwrapped<QFuture<U>>
{
    using type = U;
    static constexpr bool isFuture = true;
};
} // namespace detail

// Hands the future's result to callback on context's thread once it is there (a void future calls it with no
// argument), always from the event loop, never inside the future's lock. Says nothing when the context is gone
// first or the future was cancelled. Call it on the context's thread.
template<typename T, typename Callback> void onResult(const QFuture<T> &future, QObject *context, Callback callback)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, callback = std::move(callback)]() mutable {
                         watcher->deleteLater();
                         if (watcher->isCanceled())
                             return;
                         if constexpr (std::is_void_v<T>)
                             callback();
                         else if (watcher->future().resultCount() > 0)
                             callback(watcher->result());
                     });
    watcher->setFuture(future);
}

// The future of fn applied to the future's result on context's thread, as QFuture::then(context, fn) gives,
// taken through onResult. A fn that answers a future is waited for in turn (the result is its result). When
// the source is cancelled or the context goes first, the answered future ends cancelled, with no result.
template<typename T, typename Fn> auto then(const QFuture<T> &future, QObject *context, Fn fn)
{
    using Raw = typename detail::Invoked<T, Fn>::type;
    using Result = typename detail::Unwrapped<Raw>::type;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> answered = promise->future();
    auto settle = [promise](auto &&...value) {
        if constexpr (sizeof...(value) > 0)
            promise->addResult(std::forward<decltype(value)>(value)...);
        promise->finish();
    };
    onResult(future, context,
             [promise, settle, fn = std::move(fn), receiver = QPointer<QObject>(context)](auto &&...value) mutable {
                 if constexpr (detail::Unwrapped<Raw>::isFuture) {
                     Raw inner = std::invoke(fn, value...);
                     if (receiver)
                         onResult(inner, receiver.data(), settle);
                 } else if constexpr (std::is_void_v<Raw>) {
                     std::invoke(fn, value...);
                     settle();
                 } else {
                     settle(std::invoke(fn, value...));
                 }
             });
    return answered;
}

} // namespace FutureResult
