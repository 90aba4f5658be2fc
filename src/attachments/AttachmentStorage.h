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
    QString localPath;    // "Attachments/<uuid>.<extension>", relative to the documents folder
    QString absolutePath; // empty when the copy failed
    QString error;        // why it failed, for the log
};

// Copies the regular file at source below documentsFolder; a document that
// is a folder (".rtfd", ".pages") is copied as a ZIP of its files. A set
// cancel flag stops the copy between blocks and leaves nothing behind.
Copy copyIn(const QString &source, const QString &documentsFolder, const std::atomic_bool *cancel = nullptr);

// Removes the copy that a record's localPath names; paths that leave
// "Attachments/" are refused and touch nothing. True when the file is gone.
bool removeCopy(const QString &localPath, const QString &documentsFolder);

} // namespace AttachmentStorage
