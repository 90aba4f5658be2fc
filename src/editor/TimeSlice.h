#pragma once

#include <QElapsedTimer>

// Long work on the window's thread goes a slice at a time: steps run until the slice's time is spent. The first
// step runs however late the slice begins, so a busy machine that takes the thread away between two turns slows
// the work but never leaves a turn that did nothing.
namespace TimeSlice {

// Runs step() (which returns whether work is left) for about milliseconds; returns whether work is left.
template<typename Step> bool run(int milliseconds, Step &&step)
{
    QElapsedTimer clock;
    clock.start();
    bool more = step();
    while (more && clock.elapsed() < milliseconds)
        more = step();
    return more;
}

} // namespace TimeSlice
