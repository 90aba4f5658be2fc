/*
 * Takes a snapshot of the library on the calling thread and writes it to disk on a pool thread,
 * which returns an error text that the watcher brings back as finished(). One export runs at a
 * time per object, guarded by m_running.
 */
#include "BackupExport.h"

#include "BackupWriter.h"
#include "DataMigrationService.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

BackupExport::BackupExport(ModelContext *context, QObject *parent) : QObject(parent), m_context(context) {}

QString BackupExport::suggestedFileName()
{
    return QStringLiteral("Quillet_Backup_%1.quillet")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
}

namespace {

// Why a backup was not written: never empty, since an empty text tells success.
QString failureText(const WholeFile &file, const QString &writerError = {})
{
    for (const QString &text : {file.reason(), writerError}) {
        if (!text.isEmpty())
            return text;
    }
    return qtTrId("backup.error.notWritten");
}

QString writeBackup(const Backup::Library &library, const QString &filePath)
{
    // An export cut short there (the application killed) left its new file beside the name it chose.
    WholeFile::removeLeftovers(QFileInfo(filePath).absolutePath());
    WholeFile file(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.open())
        return failureText(file);
    BackupWriter writer(&file);
    // commit() is reached only after a complete write; a failure of either step ends in
    // cancelWriting().
    if (writer.write(library) && file.commit())
        return {};
    file.cancelWriting();
    return failureText(file, writer.errorString());
}

} // namespace

void BackupExport::start(const QString &filePath)
{
    if (m_running)
        return;
    m_running = true;
    Backup::Library library = DataMigrationService::snapshot(m_context);
    auto *watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture(), so that even a very quick export is reported.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Cleared before the signal, so a slot may call start() again. The watcher's result is
        // still readable, since deleteLater() waits for the event loop.
        m_running = false;
        Q_EMIT finished(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(writeBackup, std::move(library), filePath));
}
