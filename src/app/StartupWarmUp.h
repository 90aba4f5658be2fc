#pragma once

// One-time set-up that the first paint needs and that any thread may do: the
// font list, the image format plugins and the locale's calendar data. Started
// before the store loads, it runs on a worker while the notes are read, so the
// main thread finds it done when it builds and paints the window.
namespace StartupWarmUp {

void start();

} // namespace StartupWarmUp
