/*
 * Reads the attachment ids from the store and has the index drop the rows of all others. The work
 * runs as one task in the index's own queue and answers through a promise. Without a readable
 * store nothing is removed.
 */
#include "AttachmentIndexSweep.h"

#include "LocalAttachmentIndex.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QSet>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)

namespace {

// The ids of the stored attachments, as the index stores them; nullopt when
// the store cannot be read (then no row is taken for an orphan).
std::optional<QSet<QString>> storedAttachmentIds(const QString &storePath)
{
    try {
        SQLite::Database store(storePath.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(store, "SELECT id FROM Attachment");
        QSet<QString> ids;
        while (query.executeStep())
            ids.insert(QString::fromStdString(query.getColumn(0).getString()));
        // An empty set is a valid answer and keeps no id, which is why a failed read must give
        // nullopt instead.
        return ids;
    } catch (const SQLite::Exception &e) {
        qCWarning(lcAttachments).noquote()
            << "The stored attachments could not be read to check the index:" << e.what();
        return std::nullopt;
    }
}

} // namespace

QFuture<std::optional<int>> AttachmentIndexSweep::run(const QString &storePath, LocalAttachmentIndex &index)
{
    // Shared because a QPromise can only be moved, while the task and this function both need it.
    auto promise = std::make_shared<QPromise<std::optional<int>>>();
    QFuture<std::optional<int>> future = promise->future();
    promise->start();
    const QString indexPath = index.filePath();
    // The index is captured by reference and must still exist when the task runs.
    index.runInOrder([promise, storePath, indexPath, &index] {
        std::optional<int> removed;
        // No index yet: none is made for this.
        if (!storePath.isEmpty() && QFileInfo::exists(storePath) && QFileInfo::exists(indexPath)) {
            if (const std::optional<QSet<QString>> stored = storedAttachmentIds(storePath))
                removed = index.removeAllExcept(*stored);
        }
        if (removed && *removed > 0) {
            qCInfo(lcAttachments) << "Removed the index rows of" << *removed << "attachments no longer stored";
            index.giveBackFreeSpace();
        }
        // Added even when nothing was done, so the caller's future gets its answer.
        promise->addResult(removed);
        promise->finish();
    });
    return future;
}
