#pragma once

#include <QObject>
#include <functional>
#include <optional>

// The desktop's stand-ins for the recording permissions: there is no privacy
// database, so a permission is granted when its device opens now. The
// microphone is the default source (a monitor is no microphone), the
// computer's sound the default sink's monitor. A probe opens a record stream only to see that it can, and
// closes it at once; nothing is kept. Nullopt: no sound server answered.
namespace AudioPermissionProbe {

using Check = std::function<std::optional<bool>()>;

// How long an answer is waited for.
constexpr int kTimeoutMs = 2000;

// Blocking probes (they may wait on the sound server): never on the GUI thread.
std::optional<bool> microphone();
std::optional<bool> systemAudio();

// Runs check on a worker thread and calls done on context's thread with its
// answer, or with nullopt once timeoutMs has passed without one (a late
// answer is dropped). done is not called once context is gone.
void runBounded(Check check, QObject *context, std::function<void(std::optional<bool>)> done,
                int timeoutMs = kTimeoutMs);

} // namespace AudioPermissionProbe
