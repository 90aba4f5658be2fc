#pragma once

#include <QMutex>
#include <QString>
#include <QUuid>
#include <memory>

namespace SQLite {
class Database;
}

// The local index of attachment text: the SQLite file AttachmentIndex.sqlite
// under the data root, table attachment_chunks (one row per chunk of an
// attachment's text, keyed by the attachment's upper-case UUID text).
// Writing chunks is not there yet; opening the file and removing an
// attachment's rows are. One connection, used by one caller at a time, from
// any thread.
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
    bool isOpen() const;
    // Deletes every chunk of the attachment; failures are not reported.
    void remove(const QUuid &attachmentId);
    // Rows of the attachment (0 when the index cannot be opened).
    int chunkCount(const QUuid &attachmentId);

private:
    bool openLocked(QString *error);

    QString m_path;
    mutable QMutex m_mutex;
    std::unique_ptr<SQLite::Database> m_db;
};
