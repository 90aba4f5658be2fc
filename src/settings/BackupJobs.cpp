#include "BackupJobs.h"

#include "BackupError.h"
#include "BackupExport.h"
#include "BackupRestore.h"
#include "MarkdownExport.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/NoteDeletion.h"
#include "platform/AppPaths.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "shell/NotificationService.h"

#include <algorithm>
#include <utility>

BackupJobs::BackupJobs(ModelContext *context, AppState *appState, const QString &documentsFolder, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_export(new BackupExport(context, this)),
      m_restore(new BackupRestore(context, this)), m_markdown(new MarkdownExport(context, this)),
      m_notify([](const QString &title, const QString &body) {
          NotificationService::shared().post(title, QString(), body, NotificationService::kBackupCategory, {});
      })
{
    m_restore->setDocumentsFolder(documentsFolder);
    m_leftovers = BackupRestore::removeLeftovers(
        documentsFolder.isEmpty() ? AppPaths::documentsFolder() : documentsFolder, context);
    m_restore->setBeforeApply([this] { return beforeRestore(); });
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
        afterRestore();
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

// Right before the read library goes into the store. What the user typed is
// saved first, so that a restore the store refuses rolls back to it; while it
// cannot be saved the restore does not begin, since its rollback would drop
// the typing (which stays pending, as after any refused save). A merge keeps
// every note, so the open one stays open; a replacement deletes them all, so
// the window lets go of the open note until the restore has ended.
QString BackupJobs::beforeRestore()
{
    m_replacedNoteId.reset();
    if (const std::optional<QString> refusal = saveTyping())
        return BackupError::typingNotSaved(*refusal);
    if (m_importMode != ImportMode::Replace || !m_appState)
        return {};
    m_replacedNoteId = m_appState->selectedNoteId();
    if (m_replacedNoteId) {
        Q_EMIT releasingOpenNote();
        m_appState->setSelectedNote(nullptr);
    }
    return {};
}

// A refused save keeps the typing pending and is told as any failed save (the window's notice).
std::optional<QString> BackupJobs::saveTyping()
{
    if (m_writeEdits)
        m_writeEdits();
    StoreError refusal;
    if (m_context && !m_context->save(&refusal))
        return refusal.shortReason();
    return std::nullopt;
}

// What was typed is saved first, so that a deletion the store refuses rolls
// back to it; while it cannot be saved nothing is deleted, since that
// rollback would drop the typing.
QString BackupJobs::deleteAllNotes()
{
    if (!m_context)
        return {};
    if (const std::optional<QString> refusal = saveTyping())
        return qtTrId("settings.deleteAll.typingNotSaved").arg(*refusal);
    const QPointer<Note> shown = m_appState ? m_appState->selectedNote() : nullptr;
    const QPointer<Folder> folder = m_appState ? m_appState->selectedFolder() : nullptr;
    if (m_appState) {
        m_appState->setSelectedNote(nullptr);
        m_appState->setSelectedFolder(nullptr);
    }
    QString error;
    const std::optional<DataMigrationService::DeletedFiles> deleted =
        DataMigrationService::deleteAllNotes(m_context, &error);
    if (!deleted) {
        // Rolled back: the library is as it was, so is the window.
        if (m_appState) {
            m_appState->setSelectedFolder(folder && !folder->isDeleted() ? folder.data() : nullptr);
            m_appState->setSelectedNote(shown && !shown->isDeleted() ? shown.data() : nullptr);
        }
        return error;
    }
    NoteDeletion::removeIndexRows(deleted->attachmentIds, LocalAttachmentIndex::shared());
    return {};
}

// A replaced library that still holds the note that was open (restored from
// the backup, or kept by a refused restore) shows it again.
void BackupJobs::afterRestore()
{
    const std::optional<QUuid> noteId = std::exchange(m_replacedNoteId, std::nullopt);
    if (!noteId || !m_context || !m_appState || m_appState->selectedNoteId())
        return;
    FetchDescriptor<Note> sameId;
    sameId.predicate = [id = *noteId](const Note *note) { return note->id() == id; };
    sameId.fetchLimit = 1;
    const QList<Note *> found = m_context->fetch(sameId);
    if (!found.isEmpty())
        m_appState->setSelectedNote(found.constFirst());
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
    if (m_restore->isRunning())
        return;
    m_importMode = mode;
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
