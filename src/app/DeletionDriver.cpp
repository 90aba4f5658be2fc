#include "DeletionDriver.h"

#include "DriverOutput.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "note/NoteDeletion.h"
#include "platform/DocumentPath.h"
#include "platform/FutureResult.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QUuid>

DeletionDriver::DeletionDriver(ModelContext *context, const QString &documentsFolder, QObject *parent)
    : QObject(parent), m_context(context), m_documents(documentsFolder)
{
}

void DeletionDriver::start(const QFuture<std::optional<int>> &sweep)
{
    FutureResult::onResult(sweep, this, [this](const std::optional<int> &removed) {
        if (!m_context)
            return;
        DriverOutput::printLine("swept " + QByteArray::number(removed.value_or(-1)) + " orphans "
                                + QByteArray::number(orphanCount()));
        deleteANoteWithFiles();
    });
}

// The regular files directly in Attachments that no attachment record of the context names.
int DeletionDriver::orphanCount() const
{
    QSet<QString> named;
    for (const Attachment *attachment : m_context->fetch<Attachment>())
        named.insert(DocumentPath::lexicalPath(attachment->localPath(), QStringLiteral("Attachments"), m_documents));
    const QDir folder(QDir(m_documents).filePath(QStringLiteral("Attachments")));
    int orphans = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::NoSymLinks))
        orphans += named.contains(QDir::cleanPath(folder.filePath(name))) ? 0 : 1;
    return orphans;
}

void DeletionDriver::deleteANoteWithFiles()
{
    QDir().mkpath(QDir(m_documents).filePath(QStringLiteral("Attachments")));
    auto *note = new Note(QStringLiteral("With files"), QString(), std::nullopt);
    m_context->insert(note);
    for (int i = 0; i < FileCount; ++i) {
        const QString localPath =
            QStringLiteral("Attachments/") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".bin";
        QFile file(QDir(m_documents).filePath(localPath));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(FileBytes, 'a' + char(i))) != FileBytes)
            return;
        auto *attachment =
            new Attachment(QStringLiteral("file%1.bin").arg(i), QStringLiteral("bin"),
                           QStringLiteral("application/octet-stream"), FileBytes, localPath, AttachmentType::Other);
        m_context->insert(attachment);
        note->appendToAttachments(attachment);
    }
    if (!m_context->save())
        return;
    DriverOutput::printLine("ready");
    // The deletion as the store holds it before its files go: the records are gone, the files not yet.
    QStringList localPaths;
    for (const Attachment *attachment : note->attachments())
        localPaths.append(attachment->localPath());
    m_context->remove(note);
    if (!m_context->save())
        return;
    DriverOutput::printLine("deleted");
    removeFilesSlowly(localPaths);
}

// One file a turn, FileGapMs apart, so that a kill right after the deletion finds some of them left.
void DeletionDriver::removeFilesSlowly(QStringList localPaths)
{
    if (localPaths.isEmpty()) {
        DriverOutput::printLine("files removed");
        return;
    }
    QTimer::singleShot(FileGapMs, this, [this, localPaths = std::move(localPaths)]() mutable {
        NoteDeletion::removeAttachmentFile(localPaths.takeFirst());
        removeFilesSlowly(std::move(localPaths));
    });
}
