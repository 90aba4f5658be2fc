#pragma once

#include "settings/DataMigrationService.h"

#include <QColor>
#include <QWidget>
#include <functional>

class BackupJobs;
class StorageUsage;
class ModelContext;
class QLabel;
class QMessageBox;
class QPushButton;
class QProgressBar;
class QStackedWidget;

// The Advanced tab: the library's counts and storage, saving and restoring a
// backup, the Markdown export of every note, deleting all notes, and the
// version and build. The backups and the Markdown export run in the
// application's BackupJobs, so they go on when the settings window closes; a
// new tab shows those still running, and the ends that came while no tab was
// there. File pickers and the confirmation go through seams so that tests can
// script them.
class AdvancedSettingsView : public QWidget
{
    Q_OBJECT

public:
    // The destructive button's text in the dark look.
    static inline const QColor kDarkDestructiveText{0xff, 0x69, 0x61};

    AdvancedSettingsView(BackupJobs *jobs, ModelContext *context, QWidget *parent = nullptr);

    // Seams: where to save a backup (empty: cancelled), which file to
    // restore (empty: cancelled), the import mode (none: cancelled), and
    // whether deleting everything is confirmed.
    std::function<QString(const QString &suggestedName)> chooseSaveFile;
    std::function<QString()> chooseOpenFile;
    std::function<QString()> chooseExportFolder;
    std::function<std::optional<ImportMode>()> chooseImportMode;
    std::function<bool()> confirmDeleteAll;

    void exportBackup();
    void importBackup();
    void deleteAll();
    void exportAllNotesAsMarkdown();
    void refreshCounts();
    // The confirmation asked before deleting everything: Cancel, and a destructive Delete.
    QMessageBox *deleteConfirmation();

protected:
    void showEvent(QShowEvent *event) override;

Q_SIGNALS:
    void exportFinished();
    void importFinished();
    void markdownExportFinished();

private:
    QWidget *localDataSection();
    QWidget *backupGroup();
    QWidget *markdownSection();
    QWidget *resetSection();
    QWidget *infoSection();
    static QWidget *leading(QPushButton *button);
    static void paintDestructive(QPushButton *button);
    void setMessage(QLabel *label, const QString &text, bool isError);
    void scheduleCounts();
    void showJobs();
    void showExportEnd(const QString &error);
    void showImportEnd(const QString &error, const QString &summary);
    void showMarkdownEnd(const QStringList &failures);

    ModelContext *m_context;
    BackupJobs *m_jobs;
    StorageUsage *m_storage;
    QLabel *m_storageLabel = nullptr;
    QPushButton *m_markdownButton = nullptr;
    QLabel *m_markdownErrors = nullptr;
    QLabel *m_noteCount = nullptr;
    QLabel *m_folderCount = nullptr;
    bool m_countsScheduled = false;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_importButton = nullptr;
    // Each backup button, or its progress indicator while its work runs.
    QStackedWidget *m_exportPlace = nullptr;
    QStackedWidget *m_importPlace = nullptr;
    QLabel *m_exportError = nullptr;
    QLabel *m_importMessage = nullptr;
    QLabel *m_deleteMessage = nullptr;
};
