#include "StorageUsage.h"

#include "platform/AppPaths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

StorageUsage::StorageUsage(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder) {}

qint64 StorageUsage::measure(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QString StorageUsage::text(qint64 bytes, const QLocale &locale)
{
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
        m_again = true;
        return;
    }
    m_running = true;
    auto *watcher = new QFutureWatcher<qint64>(this);
    connect(watcher, &QFutureWatcher<qint64>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_running = false;
        m_bytes = watcher->result();
        Q_EMIT measured(m_bytes);
        if (std::exchange(m_again, false))
            refresh();
    });
    const QString folder = m_folder.isEmpty() ? AppPaths::documentsFolder() : m_folder;
    watcher->setFuture(QtConcurrent::run(&StorageUsage::measure, folder));
}
