#pragma once

#include "DataMigrationService.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>

class ModelContext;

// Restores a backup file: the untrusted file is read and checked on a worker
// (BackupReader), then on the main thread the library goes into the store in
// one save, the staged files move into place, the staging folder goes and the
// restored attachments are indexed again on a worker. A file over 2 GiB is
// refused unread. beforeApply runs on the main thread right before the store
// changes (the application stores what was typed and clears its selection
// there); a reason it answers ends the restore with that error, nothing
// changed.
class BackupRestore : public QObject
{
    Q_OBJECT

public:
    explicit BackupRestore(ModelContext *context, QObject *parent = nullptr);

    // Answers why the restore must not go on, or an empty text.
    using BeforeApply = std::function<QString()>;

    void setBeforeApply(BeforeApply hook) { m_beforeApply = std::move(hook); }
    void setDocumentsFolder(const QString &folder) { m_documents = folder; }
    bool isRunning() const { return m_running; }
    void start(const QString &filePath, ImportMode mode);

    // Removes, on a worker, the staging folders that restores cut short (the
    // application was killed) left in documentsFolder; a link is left alone.
    // A restore cut short after its save first has its moves finished for the
    // files context's store refers to (RestoreMoves). The new files of
    // picture and attachment copies cut short go too. Which folders go is
    // settled before this returns, so a restore started afterwards keeps its own.
    static QFuture<void> removeLeftovers(const QString &documentsFolder, ModelContext *context);

Q_SIGNALS:
    // On success error is empty and summary is DataMigrationService::importSummary().
    void finished(const QString &error, const QString &summary);
    // The restored attachments are back in the index.
    void indexed();

private:
    void finish(const QString &error, const QString &summary);
    void indexAttachments(const QList<ImportResult::IndexItem> &items);

    ModelContext *m_context;
    QString m_documents;
    BeforeApply m_beforeApply;
    bool m_running = false;
};
