#include "BackupRestore.h"

#include "BackupError.h"
#include "BackupReader.h"
#include "attachments/LocalAttachmentIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

BackupRestore::BackupRestore(ModelContext *context, QObject *parent) : QObject(parent), m_context(context) {}

void BackupRestore::start(const QString &filePath, ImportMode mode)
{
    if (m_running)
        return;
    m_running = true;
    if (QFileInfo(filePath).size() > BackupReader::kMaximumFileSize) {
        QMetaObject::invokeMethod(
            this, [this] { finish(BackupError::tooLarge(), {}); }, Qt::QueuedConnection);
        return;
    }
    auto *watcher = new QFutureWatcher<BackupReader::Result>(this);
    connect(watcher, &QFutureWatcher<BackupReader::Result>::finished, this, [this, watcher, mode] {
        watcher->deleteLater();
        BackupReader::Result read = watcher->result();
        if (!read.library) {
            finish(read.error, {});
            return;
        }
        if (const QString refusal = m_beforeApply ? m_beforeApply() : QString(); !refusal.isEmpty()) {
            QDir(read.stagingFolder).removeRecursively();
            finish(refusal, {});
            return;
        }
        QString error;
        const std::optional<ImportResult> result =
            DataMigrationService::importLibrary(m_context, std::move(*read.library), mode, &error, m_documents);
        QDir(read.stagingFolder).removeRecursively();
        if (!result) {
            finish(error, {});
            return;
        }
        indexAttachments(result->toIndex);
        finish({}, DataMigrationService::importSummary(*result));
    });
    watcher->setFuture(QtConcurrent::run(&BackupReader::read, filePath, m_documents));
}

QFuture<void> BackupRestore::removeLeftovers(const QString &documentsFolder)
{
    const QFileInfoList found =
        QDir(documentsFolder)
            .entryInfoList({BackupReader::kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    QStringList leftovers;
    for (const QFileInfo &info : found)
        leftovers << info.absoluteFilePath();
    return QtConcurrent::run([leftovers] {
        for (const QString &folder : leftovers)
            QDir(folder).removeRecursively();
    });
}

void BackupRestore::finish(const QString &error, const QString &summary)
{
    m_running = false;
    Q_EMIT finished(error, summary);
}

void BackupRestore::indexAttachments(const QList<ImportResult::IndexItem> &items)
{
    if (items.isEmpty()) {
        QMetaObject::invokeMethod(this, &BackupRestore::indexed, Qt::QueuedConnection);
        return;
    }
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        Q_EMIT indexed();
    });
    LocalAttachmentIndex &index = LocalAttachmentIndex::shared();
    watcher->setFuture(index.runInOrder([items, &index] {
        if (!index.openIfNeeded())
            return;
        for (const ImportResult::IndexItem &item : items)
            index.index(item.attachmentId, item.noteId, item.fileName, item.text);
    }));
}
