#pragma once

#include "NoteDigest.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// Reads the figures of every stored note, on the thread that calls run():
// through a read-only connection of its own to the store, in one query
// joined to the figures saved by an earlier run (NoteFigureTable). A note
// whose saved figures stand for its revision is taken from them without its
// body; the body of any other note comes in the same query, its figures are
// worked out (several threads at once) and saved for the next start. Each
// batch of digests goes to the hand-over as soon as it is ready.
class NoteFigureReader
{
public:
    using HandOver = std::function<void(NoteDigestBatch)>;

    struct Outcome
    {
        qsizetype notes = 0;
        qsizetype fromSavedFigures = 0;
        bool failed = false;
    };

    NoteFigureReader(QString storePath, std::shared_ptr<std::atomic_bool> cancelled);

    Outcome run(const HandOver &handOver);

private:
    QString m_storePath;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};
