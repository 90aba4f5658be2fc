/*
 * Adds up the sizes of the library's files and formats the total for display. The constructor
 * fixes the places to measure; refresh() copies them into a task for the index's worker, and the
 * finished handler stores the result and emits measured(). Only refresh() and that handler touch
 * the two flags that keep walks from overlapping.
 */
#include "StorageUsage.h"

#include "attachments/LocalAttachmentIndex.h"
#include "platform/AppPaths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <memory>

StorageUsage::StorageUsage(const QString &storePath, QObject *parent)
    : QObject(parent), m_places(libraryPlaces(storePath.isEmpty() ? AppPaths::storePath() : storePath))
{
}

QStringList StorageUsage::databaseFiles(const QString &path)
{
    return {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

QStringList StorageUsage::libraryPlaces(const QString &storePath)
{
    return databaseFiles(storePath) + databaseFiles(AppPaths::attachmentIndexPath())
        + QStringList{AppPaths::documentsFolder()};
}

qint64 StorageUsage::measure(const QStringList &places)
{
    qint64 total = 0;
    for (const QString &place : places) {
        const QFileInfo info(place);
        // Tested first because isFile() follows links and would count the target.
        if (info.isSymLink())
            continue;
        if (info.isFile()) {
            total += info.size();
            continue;
        }
        // A missing place ends up here too; the iterator then finds nothing and adds 0.
        QDirIterator it(place, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return total;
}

QString StorageUsage::text(qint64 bytes, const QLocale &locale)
{
    // For example, 1 500 000 bytes get one decimal (1.5 MB) and 2 340 000 000 get two (2.34 GB).
    int precision = 2;
    if (bytes < 1000 * 1000)
        precision = 0;
    else if (bytes < 1000 * 1000 * 1000)
        precision = 1;
    return locale.formattedDataSize(bytes, precision, QLocale::DataSizeSIFormat);
}

void StorageUsage::refresh()
{
    if (m_running) {
        // However many requests arrive during a walk, they add up to one further walk.
        m_again = true;
        return;
    }
    m_running = true;
    auto *watcher = new QFutureWatcher<void>(this);
    // Shared by the task and the handler, so the worker can still write its result if this object
    // is destroyed first.
    auto bytes = std::make_shared<qint64>(0);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, bytes] {
        watcher->deleteLater();
        m_running = false;
        m_bytes = *bytes;
        Q_EMIT measured(m_bytes);
        // Runs after m_running is cleared; otherwise refresh() would only set m_again once more
        // and start nothing.
        if (std::exchange(m_again, false))
            refresh();
    });
    // Measured after the index's work handed over before, so that the room a
    // deletion gives back is seen as soon as it is given back.
    watcher->setFuture(
        LocalAttachmentIndex::shared().runInOrder([places = m_places, bytes] { *bytes = measure(places); }));
}
