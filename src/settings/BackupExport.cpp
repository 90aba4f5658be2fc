#include "BackupExport.h"

#include "BackupWriter.h"
#include "DataMigrationService.h"

#include <QDateTime>
#include <QFile>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

BackupExport::BackupExport(ModelContext *context, QObject *parent) : QObject(parent), m_context(context) {}

QString BackupExport::suggestedFileName()
{
    return QStringLiteral("Quillet_Backup_%1.quillet")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
}

namespace {

QString writeBackup(const Backup::Library &library, const QString &filePath)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    BackupWriter writer(&file);
    if (!writer.write(library)) {
        file.cancelWriting();
        return writer.errorString();
    }
    if (!file.commit())
        return file.errorString();
    QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

} // namespace

void BackupExport::start(const QString &filePath)
{
    if (m_running)
        return;
    m_running = true;
    Backup::Library library = DataMigrationService::snapshot(m_context);
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_running = false;
        Q_EMIT finished(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(writeBackup, std::move(library), filePath));
}
