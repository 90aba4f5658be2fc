#include "AdvancedSettingsView.h"

#include "ImportModeSheet.h"
#include "SettingsPage.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/NoteDeletion.h"
#include "platform/store/ModelContext.h"
#include "settings/BackupExport.h"
#include "settings/BackupRestore.h"
#include "settings/MarkdownExport.h"
#include "settings/StorageUsage.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// A row: a title over its description, the button at the right.
QWidget *actionRow(const QString &title, const QString &description, QPushButton *button, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title, row);
    heading->setTextFormat(Qt::PlainText);
    texts->addWidget(heading);
    texts->addWidget(SettingsPage::caption(description));
    layout->addLayout(texts, 1);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

QLabel *messageLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // error texts may quote the file
    label->setWordWrap(true);
    label->hide();
    return label;
}

} // namespace

AdvancedSettingsView::AdvancedSettingsView(AppState *appState, ModelContext *context, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_context(context), m_export(new BackupExport(context, this)),
      m_restore(new BackupRestore(context, this)), m_markdown(new MarkdownExport(context, this)),
      m_storage(new StorageUsage({}, this))
{
    chooseSaveFile = [this](const QString &name) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getSaveFileName(this, qtTrId("settings.backup.saveMessage"), folder + u'/' + name,
                                            QStringLiteral("Quillet (*.quillet *.json);;* (*)"));
    };
    chooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, qtTrId("settings.backup.import"), QString(),
                                            QStringLiteral("Quillet (*.quillet *.json);;* (*)"));
    };
    chooseImportMode = [this]() -> std::optional<ImportMode> {
        ImportModeSheet sheet(this);
        return sheet.exec() == QDialog::Accepted ? sheet.mode() : std::nullopt;
    };
    chooseExportFolder = [this] {
        return QFileDialog::getExistingDirectory(this, qtTrId("settings.exportFolderMessage"));
    };
    confirmDeleteAll = [this] {
        return QMessageBox::warning(this, qtTrId("settings.deleteAll.confirmTitle"),
                                    qtTrId("settings.deleteAll.confirmMessage"), QMessageBox::Cancel | QMessageBox::Yes,
                                    QMessageBox::Cancel)
            == QMessageBox::Yes;
    };

    SettingsPage::setColumn(this, {dataGroup(), backupGroup(), markdownGroup()});

    m_restore->setBeforeApply([this] { clearSelection(); });
    connect(m_export, &BackupExport::finished, this, [this](const QString &error) {
        m_exportButton->setEnabled(true);
        m_exportButton->setText(qtTrId("settings.backup.exportButton"));
        setMessage(m_exportError, error, true);
        Q_EMIT exportFinished();
    });
    connect(m_restore, &BackupRestore::finished, this, [this](const QString &error, const QString &summary) {
        m_importButton->setEnabled(true);
        m_importButton->setText(qtTrId("settings.backup.importButton"));
        if (error.isEmpty())
            setMessage(m_importMessage, qtTrId("settings.backup.importSuccess") + u' ' + summary, false);
        else
            setMessage(m_importMessage, error, true);
        refreshCounts();
        Q_EMIT importFinished();
    });
    connect(m_storage, &StorageUsage::measured, this, [this](qint64 bytes) {
        m_storageLabel->setText(qtTrId("settings.storageUsed").arg(QLocale().formattedDataSize(bytes)));
    });
    m_storageLabel->setText(qtTrId("settings.storageUsed").arg(QStringLiteral("…")));
    connect(m_markdown, &MarkdownExport::finished, this, [this](const QStringList &failures) {
        m_markdownButton->setEnabled(true);
        setMessage(m_markdownErrors,
                   failures.isEmpty() ? QString() : qtTrId("settings.exportFailed") + u'\n' + failures.join(u'\n'),
                   true);
        Q_EMIT markdownExportFinished();
    });
    connect(m_context, &ModelContext::recordInserted, this, &AdvancedSettingsView::scheduleCounts);
    connect(m_context, &ModelContext::recordRemoved, this, &AdvancedSettingsView::scheduleCounts);
    refreshCounts();
}

QWidget *AdvancedSettingsView::dataGroup()
{
    auto *group = new QGroupBox(qtTrId("settings.data"), this);
    auto *layout = new QVBoxLayout(group);
    m_counts = new QLabel(group);
    m_counts->setObjectName(QStringLiteral("counts"));
    layout->addWidget(m_counts);
    m_storageLabel = new QLabel(group);
    m_storageLabel->setObjectName(QStringLiteral("storageUsed"));
    layout->addWidget(m_storageLabel);
    auto *deleteButton = new QPushButton(qtTrId("settings.deleteAll.button"), group);
    deleteButton->setObjectName(QStringLiteral("deleteAll"));
    connect(deleteButton, &QPushButton::clicked, this, &AdvancedSettingsView::deleteAll);
    layout->addWidget(
        actionRow(qtTrId("settings.deleteAll"), qtTrId("settings.deleteAll.description"), deleteButton, group));
    m_deleteMessage = messageLabel(group);
    layout->addWidget(m_deleteMessage);
    return group;
}

QWidget *AdvancedSettingsView::backupGroup()
{
    auto *group = new QGroupBox(qtTrId("settings.backup"), this);
    auto *layout = new QVBoxLayout(group);
    m_exportButton = new QPushButton(qtTrId("settings.backup.exportButton"), group);
    m_exportButton->setObjectName(QStringLiteral("exportBackup"));
    connect(m_exportButton, &QPushButton::clicked, this, &AdvancedSettingsView::exportBackup);
    m_importButton = new QPushButton(qtTrId("settings.backup.importButton"), group);
    m_importButton->setObjectName(QStringLiteral("importBackup"));
    connect(m_importButton, &QPushButton::clicked, this, &AdvancedSettingsView::importBackup);
    layout->addWidget(actionRow(qtTrId("settings.backup.export"), qtTrId("settings.backup.exportDescription"),
                                m_exportButton, group));
    layout->addWidget(actionRow(qtTrId("settings.backup.import"), qtTrId("settings.backup.importDescription"),
                                m_importButton, group));
    m_exportError = messageLabel(group);
    m_exportError->setObjectName(QStringLiteral("exportError"));
    m_importMessage = messageLabel(group);
    m_importMessage->setObjectName(QStringLiteral("importMessage"));
    layout->addWidget(m_exportError);
    layout->addWidget(m_importMessage);
    return group;
}

QWidget *AdvancedSettingsView::markdownGroup()
{
    auto *group = new QGroupBox(qtTrId("settings.export"), this);
    auto *layout = new QVBoxLayout(group);
    m_markdownButton = new QPushButton(qtTrId("settings.exportAll.button"), group);
    m_markdownButton->setObjectName(QStringLiteral("exportMarkdown"));
    connect(m_markdownButton, &QPushButton::clicked, this, &AdvancedSettingsView::exportAllNotesAsMarkdown);
    layout->addWidget(
        actionRow(qtTrId("settings.exportAll"), qtTrId("settings.exportDescription"), m_markdownButton, group));
    m_markdownErrors = messageLabel(group);
    m_markdownErrors->setObjectName(QStringLiteral("markdownErrors"));
    layout->addWidget(m_markdownErrors);
    return group;
}

void AdvancedSettingsView::exportAllNotesAsMarkdown()
{
    if (m_markdown->isRunning())
        return;
    const QString folder = chooseExportFolder();
    if (folder.isEmpty())
        return;
    setMessage(m_markdownErrors, {}, true);
    m_markdownButton->setEnabled(false);
    m_markdown->start(folder);
}

void AdvancedSettingsView::setMessage(QLabel *label, const QString &text, bool isError)
{
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, isError ? QColor(0xff, 0x3b, 0x30) : QColor(0x34, 0xc7, 0x59));
    label->setPalette(palette);
    label->setProperty("isError", isError);
    label->setVisible(!text.isEmpty());
}

// A restore inserts thousands of records in one go: the counts follow once, afterwards.
void AdvancedSettingsView::scheduleCounts()
{
    if (m_countsScheduled)
        return;
    m_countsScheduled = true;
    QMetaObject::invokeMethod(this, &AdvancedSettingsView::refreshCounts, Qt::QueuedConnection);
}

void AdvancedSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_storage->refresh();
}

void AdvancedSettingsView::refreshCounts()
{
    m_countsScheduled = false;
    if (isVisible())
        m_storage->refresh(); // the files change with the notes
    m_counts->setText(
        qtTrId("settings.data.counts").arg(m_context->fetchCount<Note>()).arg(m_context->fetchCount<Folder>()));
}

void AdvancedSettingsView::exportBackup()
{
    if (m_export->isRunning())
        return;
    // The place first: nothing is written until the user has chosen it.
    const QString path = chooseSaveFile(BackupExport::suggestedFileName());
    if (path.isEmpty())
        return;
    setMessage(m_exportError, {}, true);
    m_exportButton->setEnabled(false);
    m_exportButton->setText(qtTrId("settings.backup.working"));
    m_export->start(path);
}

void AdvancedSettingsView::importBackup()
{
    if (m_restore->isRunning())
        return;
    const QString path = chooseOpenFile();
    if (path.isEmpty())
        return;
    const std::optional<ImportMode> mode = chooseImportMode();
    if (!mode)
        return;
    setMessage(m_importMessage, {}, false);
    m_importButton->setEnabled(false);
    m_importButton->setText(qtTrId("settings.backup.working"));
    m_restore->start(path, *mode);
}

void AdvancedSettingsView::deleteAll()
{
    if (!confirmDeleteAll())
        return;
    clearSelection();
    QString error;
    const std::optional<DataMigrationService::DeletedFiles> deleted =
        DataMigrationService::deleteAllNotes(m_context, &error);
    if (!deleted) {
        setMessage(m_deleteMessage, error, true);
        return;
    }
    NoteDeletion::removeIndexRows(deleted->attachmentIds, LocalAttachmentIndex::shared());
    setMessage(m_deleteMessage, {}, false);
    refreshCounts();
}

void AdvancedSettingsView::clearSelection()
{
    if (!m_appState)
        return;
    m_appState->setSelectedNote(nullptr);
    m_appState->setSelectedFolder(nullptr);
}
