#include "NoteDeletion.h"

#include "DeletionFollowUp.h"
#include "NoteLockService.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "platform/DocumentPath.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <sys/stat.h>

namespace NoteDeletion {

void removeNote(Note *note, ModelContext &context, LocalAttachmentIndex &index, QObject *receiver,
                std::function<void()> rowsRemoved)
{
    const QList<Attachment *> attachments = note->attachments();
    QStringList paths;
    QList<QUuid> ids;
    QList<Record *> records;
    for (Attachment *attachment : attachments) {
        paths.append(attachment->localPath());
        ids.append(attachment->id());
        records.append(attachment);
    }
    context.remove(note);
    DeletionFollowUp &followUp = DeletionFollowUp::of(&context);
    // The key of a locked note leaves the keychain with the note, not before: a deletion the store refuses
    // and a rollback brings back leaves a note that still opens.
    if (note->isLocked())
        followUp.whenStored({note}, [noteId = note->id()] { NoteLockService::removeKeychainItem(noteId); });
    if (attachments.isEmpty())
        return;
    followUp.whenStored(
        records, [paths, ids, &index, target = QPointer<QObject>(receiver), rowsRemoved = std::move(rowsRemoved)] {
            for (const QString &path : paths)
                removeAttachmentFile(path);
            removeIndexRows(ids, index, target, rowsRemoved); // a receiver gone by now is told nothing
        });
}

bool removeAttachmentFile(const QString &localPath)
{
    const QString path = DocumentPath::resolve(localPath, QStringLiteral("Attachments"));
    if (path.isEmpty())
        return false;
    // Only a regular file, never a folder: a record naming a folder would
    // otherwise take everything in it. lstat(), so a link is not followed.
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return QFile::remove(path);
}

void removeAttachmentFiles(const QList<Attachment *> &attachments)
{
    for (const Attachment *attachment : attachments)
        removeAttachmentFile(attachment->localPath());
}

void removeIndexRows(const QList<QUuid> &attachmentIds, LocalAttachmentIndex &index, QObject *receiver,
                     std::function<void()> done)
{
    QPointer<QObject> target(receiver);
    index.runInOrder([attachmentIds, &index, target, done = std::move(done)] {
        for (const QUuid &id : attachmentIds) {
            // Each id on its own: one that cannot be removed does not stop the rest.
            if (index.openIfNeeded())
                index.remove(id);
        }
        index.giveBackFreeSpace();
        if (!done)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done] {
                if (target)
                    done();
            },
            Qt::QueuedConnection);
    });
}

} // namespace NoteDeletion
