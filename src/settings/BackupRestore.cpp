/*
 * Drives a restore from a backup file to the store. A worker reads the file, and a future watcher
 * brings the outcome back to this object's thread, where the store is changed, the staging folder
 * removed and the attachments handed on for indexing. m_running stays set from start() until
 * finish(), which reports failures as well as success. A separate static routine clears up after
 * restores that were cut short.
 */
#include "BackupRestore.h"

#include "BackupError.h"
#include "BackupReader.h"
#include "RestoreMoves.h"
#include "StagingFolder.h"
#include "attachments/LocalAttachmentIndex.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

BackupRestore::BackupRestore(ModelContext *context, QObject *parent) : QObject(parent), m_context(context) {}

void BackupRestore::start(const QString &filePath, ImportMode mode)
{
    // A second start is ignored and gets no finished() signal of its own.
    if (m_running)
        return;
    m_running = true;
    if (QFileInfo(filePath).size() > BackupReader::kMaximumFileSize) {
        // Queued, so finished() reaches the caller after start() has returned, just as it does on
        // the worker path.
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
        // From here on the staging folder is this code's to remove, on a refusal as well as after
        // the import.
        if (const QString refusal = m_beforeApply ? m_beforeApply() : QString(); !refusal.isEmpty()) {
            read.staging->remove();
            finish(refusal, {});
            return;
        }
        QString error;
        const std::optional<ImportResult> result = DataMigrationService::importLibrary(
            m_context, std::move(*read.library), mode, &error, m_documents, *read.staging);
        read.staging->remove();
        if (!result) {
            finish(error, {});
            return;
        }
        // The index work reports back through the event loop, so finished() is sent before
        // indexed().
        indexAttachments(result->toIndex);
        finish({}, DataMigrationService::importSummary(*result));
    });
    watcher->setFuture(QtConcurrent::run(&BackupReader::read, filePath, m_documents));
}

QFuture<void> BackupRestore::removeLeftovers(const QString &documentsFolder, ModelContext *context)
{
    // Hidden is needed because the folder names start with a dot.
    const QFileInfoList found =
        QDir(documentsFolder)
            .entryInfoList({BackupReader::kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    QStringList leftovers;
    bool journaled = false;
    for (const QFileInfo &info : found) {
        leftovers << info.absoluteFilePath();
        // One journal is enough to make the store lookup below worthwhile; without any it is
        // skipped.
        journaled = journaled || QFileInfo::exists(QDir(info.absoluteFilePath()).filePath(RestoreMoves::kJournalName));
    }
    // A restore cut short after its save: its moves are finished for the files the store refers to.
    const QSet<QString> referenced =
        journaled && context ? DataMigrationService::referencedFiles(context, documentsFolder) : QSet<QString>();
    // The worker gets copies and a flag, not the context: the store was asked above, on the
    // caller's thread.
    return QtConcurrent::run([leftovers, referenced, documentsFolder, finishMoves = journaled && context] {
        for (const QString &folder : leftovers) {
            const std::shared_ptr<StagingFolder> staging = StagingFolder::open(folder);
            if (!staging)
                continue; // a link (or anything else) came to its place: left alone
            if (const std::optional<RestoreMoves> moves = RestoreMoves::read(*staging); moves && finishMoves)
                moves->finish(documentsFolder, referenced, *staging);
            staging->remove();
        }
        // Pictures and attachment copies cut short beside their places.
        for (const QString &sub : {u"NoteImages"_s, u"Attachments"_s})
            WholeFile::removeLeftovers(QDir(documentsFolder).filePath(sub));
    });
}

void BackupRestore::finish(const QString &error, const QString &summary)
{
    // Cleared before the signal, so a slot may start the next restore at once.
    m_running = false;
    Q_EMIT finished(error, summary);
}

void BackupRestore::indexAttachments(const QList<ImportResult::IndexItem> &items)
{
    // indexed() is sent even when there is nothing to index, so a caller can wait for it in both
    // cases.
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
