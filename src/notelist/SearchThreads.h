#pragma once

#include <QtGlobal>
#include <functional>

// Threads that help look through note text: a search splits its notes into
// chunks that the calling thread and these threads take in turn.
namespace SearchThreads {

// Below this many notes to look through, the calling thread does it alone.
constexpr qsizetype kParallelFrom = 4096;

// Calls work(begin, end) over 0 ... count in chunks, on the calling thread
// and the search threads, and returns when every chunk is done, without
// waiting for helpers that have not started yet. work must only read what
// others may read at the same time.
void forEachChunk(qsizetype count, const std::function<void(qsizetype, qsizetype)> &work);

} // namespace SearchThreads
