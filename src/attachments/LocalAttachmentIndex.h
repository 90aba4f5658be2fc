#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
}
class QThreadPool;

// The local index of attachment text: the SQLite file AttachmentIndex.sqlite
// under the data root, table attachment_chunks (one row per chunk of an
// attachment's text, keyed by the attachment's upper-case UUID text).
// Chunks hold 220 words, start every 180 words, and carry a 256-wide hashed
// embedding (signed FNV-1a buckets, unit length) stored as little-endian
// floats. One connection, used by one caller at a time, from any thread.
class LocalAttachmentIndex
{
public:
    static LocalAttachmentIndex &shared();

    // The index file at path (AppPaths::attachmentIndexPath() by default).
    explicit LocalAttachmentIndex(const QString &path = {});
    ~LocalAttachmentIndex();

    // Opens the file and creates the table and its index unless open already;
    // false with error set when the folder, the file or the schema fails.
    bool openIfNeeded(QString *error = nullptr);
    // The index file (followed by the shared index when the data root moves).
    QString filePath() const;
    bool isOpen() const;
    // Replaces the attachment's chunks by those of text, in one transaction:
    // on any failure the old rows stay and false is returned with error set.
    // A text of only white space just deletes the rows.
    bool index(const QUuid &attachmentId, const QUuid &noteId, const QString &fileName, const QString &text,
               QString *error = nullptr);
    // Deletes every chunk of the attachment; failures are not reported.
    void remove(const QUuid &attachmentId);
    // Gives the disk back the pages that deleted rows left free, once they
    // pass kFreeBytesKept; slow for a large index, so run it on the worker
    // (runInOrder) after deletions. Failures are logged, the pages kept.
    void giveBackFreeSpace();
    static constexpr qint64 kFreeBytesKept = 1024 * 1024;
    // Rows of the attachment (0 when the index cannot be opened).
    int chunkCount(const QUuid &attachmentId);
    // Deletes, in one transaction, the rows of every attachment that is not
    // in kept (upper-case UUID texts, as stored) and was not indexed by this
    // process (an import's, whose record may not be saved yet). The number
    // of attachments whose rows went; nullopt when the index could not be
    // read or written, and then nothing went.
    std::optional<int> removeAllExcept(const QSet<QString> &kept);

    // Runs work on the index's own worker thread after all work handed over
    // before it, so that rows removed for a deletion never take away rows
    // written after it (a backup restored right after "delete everything"
    // brings the same attachment ids back).
    QFuture<void> runInOrder(std::function<void()> work);

    static constexpr int kDimension = 256;
    static QStringList chunk(const QString &text);
    static QStringList tokens(const QString &chunk);
    static quint64 fnv1a64(const QByteArray &bytes);
    // The chunk's embedding as stored: kDimension little-endian floats.
    static QByteArray embedding(const QString &chunk);

private:
    static constexpr int kIncrementalVacuum = 2; // PRAGMA auto_vacuum's answer
    bool openLocked(QString *error);

    QString m_path;
    QString m_openPath;
    mutable QMutex m_mutex;
    std::unique_ptr<SQLite::Database> m_db;
    QSet<QString> m_indexedThisRun; // attachment ids as stored
    // One thread: work runs in the order it was handed over.
    std::unique_ptr<QThreadPool> m_queue;
};
