#pragma once

#include <QString>
#include <atomic>

// The private copies of attached files: the folder "Attachments" of the
// documents folder (0700), one file per attachment (0600) named by a new UUID
// and the source's extension. A copy is whole or absent: it is written to a
// temporary file and renamed only when every byte arrived.
namespace AttachmentStorage {

struct Copy
{
    QString localPath;        // "Attachments/<uuid>.<extension>", relative to the documents folder
    QString absolutePath;     // empty when the copy failed
    QString error;            // why it failed, for the log
    qint64 size = 0;          // of the copy
    bool pastSizeCap = false; // a folder with more in it than PackageFolder takes: nothing copied
};

// Copies the regular file at source (a path as LocalFileName carries it)
// below documentsFolder. A folder is copied as one ZIP of its files: a
// document kept as a folder under its own extension, any other folder with
// ".zip" after it ("<uuid>.md.zip"), so that no reader takes the ZIP for the
// document it is named like. A set cancel flag stops the copy between
// blocks and leaves nothing behind.
Copy copyIn(const QString &source, const QString &documentsFolder, const std::atomic_bool *cancel = nullptr);

// Removes the copy that a record's localPath names; paths that leave
// "Attachments/" are refused and touch nothing. True when the file is gone.
bool removeCopy(const QString &localPath, const QString &documentsFolder);

} // namespace AttachmentStorage
