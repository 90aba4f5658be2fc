/*
 * Deletes attachment files on the calling thread, and index rows on a pool thread that reports
 * back through the application's event loop. The two paths share no state.
 */
#include "NoteDeletion.h"

#include "attachments/LocalAttachmentIndex.h"
#include "model/Attachment.h"
#include "platform/DocumentPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace NoteDeletion {

bool removeAttachmentFile(const QString &localPath)
{
    const QString path = DocumentPath::resolve(localPath, QStringLiteral("Attachments"));
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A link to a directory also counts as a directory, so it is excluded here. The link itself is
    // then removed below and its target keeps its contents.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

void removeAttachmentFiles(const QList<Attachment *> &attachments)
{
    for (const Attachment *attachment : attachments)
        removeAttachmentFile(attachment->localPath());
}

// The task holds index by reference, so the index has to outlive it. done is also called when some
// rows could not be removed.
void removeIndexRows(const QList<QUuid> &attachmentIds, LocalAttachmentIndex &index, QObject *receiver,
                     std::function<void()> done)
{
    QPointer<QObject> target(receiver);
    QThreadPool::globalInstance()->start([attachmentIds, &index, target, done = std::move(done)] {
        for (const QUuid &id : attachmentIds) {
            // Each id on its own: one that cannot be removed does not stop the rest.
            if (index.openIfNeeded())
                index.remove(id);
        }
        if (!done)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done] {
                // The receiver may have been destroyed while the pool was working; done is then
                // dropped.
                if (target)
                    done();
            },
            Qt::QueuedConnection);
    });
}

} // namespace NoteDeletion
