#pragma once

#include "DataMigrationService.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class AppState;
class BackupExport;
class BackupRestore;
class MarkdownExport;
class ModelContext;

// The library's long jobs that the Advanced settings tab starts: saving a
// backup, restoring one and writing every note as Markdown. They belong to the
// application, not to the settings window: closing the window lets a running
// job go on to its end. Each end is signalled to the tabs that exist; an end
// that comes while no tab exists is kept for the next tab, and one that comes
// while no tab is on screen is also told in a desktop notification. Made once
// at start, when it also removes the staging folders that a restore cut short
// by a crash left in Documents. A restore first stores what was typed, and
// does not begin while that cannot be saved; a merge leaves the open note
// open, a replacement shows it again when the backup brings it back. Deleting
// every note, which the same tab offers, stores what was typed first in the
// same way. Main thread only.
class BackupJobs : public QObject
{
    Q_OBJECT

public:
    // What notify() is handed: a title and a line or two.
    using Notify = std::function<void(const QString &title, const QString &body)>;

    // Ends that came while no tab existed.
    struct Ends
    {
        std::optional<QString> exportError; // empty: saved
        std::optional<QString> importError; // empty: imported, see importSummary
        QString importSummary;
        std::optional<QStringList> markdownFailures;
    };

    // documentsFolder: where restored files go (AppPaths by default).
    BackupJobs(ModelContext *context, AppState *appState, const QString &documentsFolder = {},
               QObject *parent = nullptr);

    // Posts a notification; by default through the desktop's notification service.
    void setNotify(Notify notify) { m_notify = std::move(notify); }
    // Writes what the open editors hold into their notes; run right before a
    // restore or the deletion of every note changes the store, which then
    // saves it first (a refused save keeps it pending and stops the change).
    void setWriteEdits(std::function<void()> writeEdits) { m_writeEdits = std::move(writeEdits); }

    bool isExporting() const;
    bool isImporting() const;
    bool isExportingMarkdown() const;
    // Each starts its job unless one of its kind runs.
    void exportBackup(const QString &filePath);
    void importBackup(const QString &filePath, ImportMode mode);
    void exportMarkdown(const QString &folder);
    // Deletes every note and the settings record with their files and index
    // rows (DataMigrationService::deleteAllNotes), once what was typed is
    // saved. Returns why nothing was deleted, in the interface's language:
    // the typing could not be saved (it stays pending), or the store refused
    // the deletion (rolled back); empty when done. A refusal shows the note
    // that was open again.
    QString deleteAllNotes();

    // A tab that shows the jobs, for as long as it lives; isOnScreen says
    // whether the user can see it now.
    void addViewer(QObject *viewer, std::function<bool()> isOnScreen);
    // The ends kept for the next tab; taking them clears them.
    Ends takeUnseenEnds();

    // The texts of an end, in the tab as in the notification: the import's
    // success with its summary; the Markdown export's failures (none when
    // every file was written).
    static QString importSuccessText(const QString &summary);
    static QString markdownFailureText(const QStringList &failures);

    // Done once the leftover staging folders are gone (tests wait for it).
    QFuture<void> leftoversRemoved() const { return m_leftovers; }

Q_SIGNALS:
    // error is empty on success.
    void exportFinished(const QString &error);
    // On success error is empty and summary is DataMigrationService::importSummary().
    void importFinished(const QString &error, const QString &summary);
    // A replacement is about to let go of the open note; importFinished follows, once it is shown again.
    void releasingOpenNote();
    // The file names that could not be written (empty: all written).
    void markdownExportFinished(const QStringList &failures);

private:
    struct Viewer
    {
        QPointer<QObject> object;
        std::function<bool()> isOnScreen;
    };

    // Whether a tab exists, and whether one is on screen.
    bool hasViewer();
    bool isOnScreen();
    void ended(const QString &title, const QString &body);
    QString beforeRestore();
    // Writes the open editors back and saves; the store's reason when it refused.
    std::optional<QString> saveTyping();
    void afterRestore();

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    BackupExport *m_export;
    BackupRestore *m_restore;
    MarkdownExport *m_markdown;
    QString m_exportPath;
    QString m_markdownFolder;
    QList<Viewer> m_viewers;
    Ends m_unseen;
    Notify m_notify;
    std::function<void()> m_writeEdits;
    ImportMode m_importMode = ImportMode::Merge;
    std::optional<QUuid> m_replacedNoteId; // the note open when a replacing restore began
    QFuture<void> m_leftovers;
};
