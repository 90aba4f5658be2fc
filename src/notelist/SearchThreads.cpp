#include "SearchThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace {

// Small enough that a helper the machine keeps waiting holds up little.
constexpr qsizetype kChunk = 256;

// Threads that help a search look through note text while its thread waits;
// used for nothing else, so that help comes at once.
QThreadPool &searchThreads()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 7));
        return p;
    }();
    return *pool;
}

// The shared state of one forEachChunk(): it outlives the call, for a helper
// that starts only after every chunk is done (on a busy machine) and finds
// nothing left to do.
struct ChunkRun
{
    qsizetype count = 0;
    std::function<void(qsizetype, qsizetype)> work;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> done{0};
    QSemaphore finished;

    void run()
    {
        for (;;) {
            const qsizetype begin = next.fetch_add(kChunk);
            if (begin >= count)
                return;
            const qsizetype end = std::min(count, begin + kChunk);
            work(begin, end);
            if (done.fetch_add(end - begin) + (end - begin) == count)
                finished.release();
        }
    }
};

} // namespace

void SearchThreads::forEachChunk(qsizetype count, const std::function<void(qsizetype, qsizetype)> &work)
{
    QThreadPool &pool = searchThreads();
    if (count < kParallelFrom || pool.maxThreadCount() < 1) {
        work(0, count);
        return;
    }
    auto shared = std::make_shared<ChunkRun>();
    shared->count = count;
    shared->work = work;
    const int helpers = int(std::min<qsizetype>(pool.maxThreadCount(), count / kChunk));
    for (int i = 0; i < helpers; ++i)
        pool.start([shared] { shared->run(); });
    shared->run();
    shared->finished.acquire();
}
