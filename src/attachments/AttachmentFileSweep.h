#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <optional>

// Removes the attachment copies that no stored attachment names any more.
// They are left behind when a run ends between saving a deletion and
// removing its files (the files go only once the store holds the deletion),
// or while an import's copy waited for its record. Only files of earlier
// runs are candidates: a file written or moved at or after a given moment
// (the start of this run) stays, whoever names it, so a copy that an import
// or a restore of this run is making, or has made for a record not saved
// yet, is never taken. The application runs it once after start.
class AttachmentFileSweep
{
public:
    // On a worker: reads the stored attachments' paths through a read-only
    // connection of storePath, then removes every regular file directly in
    // "Attachments" of documentsFolder that none of them names, that was last
    // written and moved before writtenBefore, and whose name does not start
    // with a dot (files still being written). Links and folders stay. The
    // number of files removed; nullopt when nothing was done (no store file,
    // or a store that cannot be read, or no valid moment given).
    static QFuture<std::optional<int>> run(const QString &storePath, const QString &documentsFolder,
                                           const QDateTime &writtenBefore);

    // When this process started, less a second for the coarseness of file
    // times; invalid when the system does not say.
    static QDateTime runStart();
};
