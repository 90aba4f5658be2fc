#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

// Waiting on a libpulse threaded main loop, whose lock the caller holds: the
// lock is let go between looks, so that the loop's thread can answer.
namespace PulseWait {

// True once done() holds; false when timeoutMs passed first.
template<typename Done> bool whileLocked(pa_threaded_mainloop *loop, int timeoutMs, Done done)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        pa_threaded_mainloop_unlock(loop);
        QThread::msleep(2);
        pa_threaded_mainloop_lock(loop);
    }
    return true;
}

// True once the connecting context is ready; false when it failed or timeoutMs passed.
inline bool forContext(pa_threaded_mainloop *loop, pa_context *context, int timeoutMs)
{
    const bool settled = whileLocked(loop, timeoutMs, [context] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    return settled && pa_context_get_state(context) == PA_CONTEXT_READY;
}

} // namespace PulseWait
