#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>

class Attachment;
class LocalAttachmentIndex;
class ModelContext;
class Note;

// Deleting a note, and the clean-up after it: its attachments' files and
// their rows in the attachment index.
namespace NoteDeletion {

// Removes note from the context; the records it owns (attachments, tasks,
// transcripts, messages, images) go with it. Its attachments' files and index
// rows, and a locked note's keychain item, go once the store holds the deletion
// (DeletionFollowUp), never before: a deletion the store refuses keeps them
// until a later save goes through.
// The caller saves. rowsRemoved, when given with a receiver, runs on the main
// thread once the index rows are gone (not for a note without attachments).
void removeNote(Note *note, ModelContext &context, LocalAttachmentIndex &index, QObject *receiver = nullptr,
                std::function<void()> rowsRemoved = {});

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
