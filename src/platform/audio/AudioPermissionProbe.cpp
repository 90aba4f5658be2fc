/*
 * Asks the sound server whether a device opens for recording, and bounds such blocking checks:
 * runBounded() races a worker thread's check against a timer, and a shared Answer passes on the
 * first result alone.
 */
#include "AudioPermissionProbe.h"

#include "PulseCapture.h"
#include "platform/FutureResult.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace AudioPermissionProbe {

std::optional<bool> microphone()
{
    return PulseCapture::probe(PulseCapture::Device::Microphone);
}

std::optional<bool> systemAudio()
{
    return PulseCapture::probe(PulseCapture::Device::SystemAudio);
}

void runBounded(Check check, QObject *context, std::function<void(std::optional<bool>)> done, int timeoutMs)
{
    // Both ends run on context's thread, so the first to come answers alone.
    struct Answer
    {
        bool given = false;
        std::function<void(std::optional<bool>)> done;
        void give(std::optional<bool> value)
        {
            if (given)
                return;
            // Set before done runs, so a callback that spins an event loop cannot be answered a
            // second time.
            given = true;
            if (done)
                done(value);
        }
    };
    auto answer = std::make_shared<Answer>();
    answer->done = std::move(done);
    QTimer::singleShot(timeoutMs, context, [answer] { answer->give(std::nullopt); });
    // The timeout does not cancel the check, which runs to its end; an empty Check gives nullopt.
    const QFuture<std::optional<bool>> probe =
        QtConcurrent::run([check = std::move(check)] { return check ? check() : std::optional<bool>(); });
    FutureResult::onResult(probe, context, [answer](std::optional<bool> value) { answer->give(value); });
}

} // namespace AudioPermissionProbe
