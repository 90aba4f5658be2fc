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
