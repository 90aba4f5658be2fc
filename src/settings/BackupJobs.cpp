#include "BackupJobs.h"

#include "BackupExport.h"
#include "BackupRestore.h"
#include "MarkdownExport.h"
#include "platform/AppPaths.h"
#include "shell/AppState.h"
#include "shell/NotificationService.h"

#include <algorithm>

BackupJobs::BackupJobs(ModelContext *context, AppState *appState, const QString &documentsFolder, QObject *parent)
    : QObject(parent), m_appState(appState), m_export(new BackupExport(context, this)),
      m_restore(new BackupRestore(context, this)), m_markdown(new MarkdownExport(context, this)),
      m_notify([](const QString &title, const QString &body) {
          NotificationService::shared().post(title, QString(), body, NotificationService::kBackupCategory, {});
      })
{
    m_restore->setDocumentsFolder(documentsFolder);
    m_leftovers =
        BackupRestore::removeLeftovers(documentsFolder.isEmpty() ? AppPaths::documentsFolder() : documentsFolder);
    // The restored library replaces what the window shows: nothing stays selected.
    m_restore->setBeforeApply([this] {
        if (!m_appState)
            return;
        m_appState->setSelectedNote(nullptr);
        m_appState->setSelectedFolder(nullptr);
    });
    connect(m_export, &BackupExport::finished, this, [this](const QString &error) {
        if (!hasViewer())
            m_unseen.exportError = error;
        if (error.isEmpty())
            ended(qtTrId("settings.backup.notice.exported"), m_exportPath);
        else
            ended(qtTrId("settings.backup.notice.exportFailed"), error);
        Q_EMIT exportFinished(error);
    });
    connect(m_restore, &BackupRestore::finished, this, [this](const QString &error, const QString &summary) {
        if (!hasViewer()) {
            m_unseen.importError = error;
            m_unseen.importSummary = summary;
        }
        if (error.isEmpty())
            ended(qtTrId("settings.backup.notice.imported"), importSuccessText(summary));
        else
            ended(qtTrId("settings.backup.notice.importFailed"), error);
        Q_EMIT importFinished(error, summary);
    });
    connect(m_markdown, &MarkdownExport::finished, this, [this](const QStringList &failures) {
        if (!hasViewer())
            m_unseen.markdownFailures = failures;
        if (failures.isEmpty())
            ended(qtTrId("settings.export.notice.finished"), m_markdownFolder);
        else
            ended(qtTrId("settings.export.notice.failed"), markdownFailureText(failures));
        Q_EMIT markdownExportFinished(failures);
    });
}

QString BackupJobs::importSuccessText(const QString &summary)
{
    // The space stays even when the summary is empty.
    return qtTrId("settings.backup.importSuccess") + u' ' + summary;
}

QString BackupJobs::markdownFailureText(const QStringList &failures)
{
    return failures.isEmpty() ? QString() : qtTrId("settings.exportFailed") + u'\n' + failures.join(u'\n');
}

bool BackupJobs::isExporting() const
{
    return m_export->isRunning();
}

bool BackupJobs::isImporting() const
{
    return m_restore->isRunning();
}

bool BackupJobs::isExportingMarkdown() const
{
    return m_markdown->isRunning();
}

void BackupJobs::exportBackup(const QString &filePath)
{
    if (m_export->isRunning())
        return;
    m_exportPath = filePath;
    m_export->start(filePath);
}

void BackupJobs::importBackup(const QString &filePath, ImportMode mode)
{
    m_restore->start(filePath, mode);
}

void BackupJobs::exportMarkdown(const QString &folder)
{
    if (m_markdown->isRunning())
        return;
    m_markdownFolder = folder;
    m_markdown->start(folder);
}

void BackupJobs::addViewer(QObject *viewer, std::function<bool()> isOnScreen)
{
    m_viewers.append({viewer, std::move(isOnScreen)});
}

BackupJobs::Ends BackupJobs::takeUnseenEnds()
{
    return std::exchange(m_unseen, {});
}

bool BackupJobs::hasViewer()
{
    m_viewers.removeIf([](const Viewer &viewer) { return !viewer.object; });
    return !m_viewers.isEmpty();
}

bool BackupJobs::isOnScreen()
{
    return hasViewer() && std::any_of(m_viewers.cbegin(), m_viewers.cend(), [](const Viewer &viewer) {
               return viewer.isOnScreen && viewer.isOnScreen();
           });
}

// Told in a notification only when no tab shows it.
void BackupJobs::ended(const QString &title, const QString &body)
{
    if (!isOnScreen() && m_notify)
        m_notify(title, body);
}
