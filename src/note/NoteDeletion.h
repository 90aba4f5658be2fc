#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>

class Attachment;
class LocalAttachmentIndex;

// The clean-up after a note is deleted: its attachments' files and their
// rows in the attachment index.
namespace NoteDeletion {

// Removes the regular file that localPath names under the documents folder,
// but only when the path stays inside "Attachments/": absolute paths, ".." and
// links that lead out are refused and nothing is touched. A folder, a link or
// anything else that is not a regular file is left alone. True when a file was
// removed.
bool removeAttachmentFile(const QString &localPath);
// removeAttachmentFile() for each attachment, in order.
void removeAttachmentFiles(const QList<Attachment *> &attachments);

// Deletes the index rows of each id, one id after the other, on a worker
// thread, and gives their room back to the disk; the caller does not wait. done, when given with a receiver, runs
// afterwards on the main thread, unless the receiver is gone by then. The
// index must outlive the work.
void removeIndexRows(const QList<QUuid> &attachmentIds, LocalAttachmentIndex &index, QObject *receiver = nullptr,
                     std::function<void()> done = {});

} // namespace NoteDeletion
