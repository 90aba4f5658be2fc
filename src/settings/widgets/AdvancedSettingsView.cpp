/*
 * Builds the column of the Advanced tab and turns its buttons into calls on a BackupJobs object
 * that outlives any one tab. A click asks one of the replaceable choosers for a path or an answer,
 * clears the old message, marks the button busy and only then starts the job; the job's end signal
 * later frees the button and shows the result. Deleting all notes is the exception, since its call
 * returns the error directly. The note and folder counts are read from the ModelContext, and
 * bursts of record changes are folded into one recount through m_countsScheduled. The section
 * builders create the labels and buttons that the other methods use, so they must run before
 * anything shows a state or a count.
 */
#include "AdvancedSettingsView.h"

#include "ImportModeSheet.h"
#include "SettingsPage.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/AppVersion.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreVacuum.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "settings/BackupExport.h"
#include "settings/BackupJobs.h"
#include "settings/StorageUsage.h"
#include "shell/widgets/MessageBoxText.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Shown as it stands, not translated.
const QString kBuild = QStringLiteral("1");

// A row: a title over its description, the button (or what stands in its place) at the right.
QWidget *actionRow(const QString &title, const QString &description, QWidget *button, QWidget *parent)
{
    // The texts take all the spare width through their stretch of 1, while the button has 0 and
    // stays at its own size, centred against both lines of text.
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

// A row: its title at the left, the value at the right in the secondary colour.
QWidget *valueRow(const QString &title, QLabel *value)
{
    // Adding the value label to the layout makes the row its parent. Callers may therefore keep a
    // pointer to the label for later updates, but must not delete it or use it after the row is
    // gone.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(title, row);
    heading->setTextFormat(Qt::PlainText);
    value->setTextFormat(Qt::PlainText);
    value->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(heading, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(value, 0, Qt::AlignVCenter);
    return row;
}

// The object name lets the label be found with findChild. Labels made without a text stay empty
// until a count is written into them.
QLabel *valueLabel(const QString &objectName, const QString &text = {})
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    return label;
}

// The button, and in its place while its work runs, an indeterminate
// progress indicator (the row keeps its height).
QStackedWidget *buttonOrWorking(QPushButton *button, const QString &indicatorName)
{
    // The page order is a contract with showWorking(): index 0 is the button, index 1 the
    // indicator. A stacked widget's size hint covers its largest page, so together with the fixed
    // size policy the row does not jump when the pages change.
    auto *places = new QStackedWidget;
    places->addWidget(button);
    auto *working = new QWidget;
    auto *layout = new QHBoxLayout(working);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *indicator = new QProgressBar(working);
    indicator->setObjectName(indicatorName);
    // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, which needs no
    // progress values from the job.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedSize(60, 6);
    layout->addWidget(indicator, 0, Qt::AlignCenter);
    places->addWidget(working);
    places->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return places;
}

// Expects a stack made by buttonOrWorking(). The button is disabled as well as covered, so that a
// click() from code does nothing either while the work runs; passing false undoes both.
void showWorking(QStackedWidget *places, bool working)
{
    places->setCurrentIndex(working ? 1 : 0);
    places->widget(0)->setEnabled(!working);
}

// Starts hidden and takes up no room in its layout until setMessage() gives it a text. The
// explicit hide() also keeps it hidden when its parent is shown.
QLabel *messageLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // error texts may quote the file
    label->setWordWrap(true);
    label->hide();
    return label;
}

} // namespace

// Both pointers are used during construction and kept without ownership, so neither may be null
// and both must outlive the tab. The StorageUsage is a child of the tab and goes with it.
AdvancedSettingsView::AdvancedSettingsView(BackupJobs *jobs, ModelContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_jobs(jobs), m_storage(new StorageUsage(context->storePath(), this))
{
    // The choosers are plain std::function members that are looked up at each use, so a
    // replacement set after construction takes effect from the next click on.
    chooseSaveFile = [this](const QString &name) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getSaveFileName(this, qtTrId("settings.backup.saveMessage"), folder + u'/' + name,
                                            QStringLiteral("Quillet (*.quillet *.json);;* (*)"));
    };
    chooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, qtTrId("settings.backup.import"), QString(),
                                            QStringLiteral("Quillet (*.quillet *.json);;* (*)"));
    };
    // A dismissed sheet gives no value, which importBackup() takes as a cancelled import.
    chooseImportMode = [this]() -> std::optional<ImportMode> {
        ImportModeSheet sheet(this);
        return sheet.exec() == QDialog::Accepted ? sheet.mode() : std::nullopt;
    };
    chooseExportFolder = [this] {
        return QFileDialog::getExistingDirectory(this, qtTrId("settings.exportFolderMessage"));
    };
    // The box is deleted here because its parent is the whole tab: without that, each question
    // would leave another hidden box behind. The clicked button belongs to the box, so its role
    // has to be read before the delete. Cancel and Escape both give the reject role, hence false.
    confirmDeleteAll = [this] {
        QMessageBox *box = deleteConfirmation();
        box->exec();
        const bool confirmed = box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
        delete box;
        return confirmed;
    };

    // Must come before showJobs() and refreshCounts(): the five builders fill the label and button
    // members, which are null until then.
    SettingsPage::setColumn(this,
                            {localDataSection(), backupGroup(), markdownSection(), resetSection(), infoSection()});

    // The signals come from the shared jobs object, so this tab also shows the end of a job that
    // an earlier tab started.
    connect(m_jobs, &BackupJobs::exportFinished, this, &AdvancedSettingsView::showExportEnd);
    connect(m_jobs, &BackupJobs::importFinished, this, &AdvancedSettingsView::showImportEnd);
    connect(m_jobs, &BackupJobs::markdownExportFinished, this, &AdvancedSettingsView::showMarkdownEnd);
    // Hands the jobs a way to ask whether this tab is on screen at that moment; a tab can exist
    // and still be hidden.
    m_jobs->addViewer(this, [this] { return isVisible(); });
    showJobs();
    connect(m_storage, &StorageUsage::measured, this,
            [this](qint64 bytes) { m_storageLabel->setText(StorageUsage::text(bytes)); });
    // Only insertions and removals are followed, as editing a record leaves the number of notes
    // and folders unchanged.
    connect(m_context, &ModelContext::recordInserted, this, &AdvancedSettingsView::scheduleCounts);
    connect(m_context, &ModelContext::recordRemoved, this, &AdvancedSettingsView::scheduleCounts);
    // The room a deletion took is given back after its save: measured again then.
    if (StoreVacuum *vacuum = StoreVacuum::of(m_context))
        connect(vacuum, &StoreVacuum::finished, this, &AdvancedSettingsView::scheduleCounts);
    // The first counts are read at once. The tab is not visible yet, so this call skips the
    // storage measurement, which showEvent() starts.
    refreshCounts();
}

// The three labels are kept as members because their values arrive later: the counts from
// refreshCounts(), the size from the measured signal. Until that signal comes, the size shows as
// an ellipsis.
QWidget *AdvancedSettingsView::localDataSection()
{
    m_noteCount = valueLabel(QStringLiteral("storedNotes"));
    m_folderCount = valueLabel(QStringLiteral("folderCount"));
    m_storageLabel = valueLabel(QStringLiteral("storageUsed"), QStringLiteral("…"));
    return SettingsPage::section(qtTrId("settings.localData"),
                                 {valueRow(qtTrId("settings.storedNotes"), m_noteCount),
                                  valueRow(qtTrId("settings.folders"), m_folderCount),
                                  valueRow(qtTrId("settings.storageUsed"), m_storageLabel)});
}

// The colours are set once now and again at each change of scheme. The button is the context
// object of that connection, so the connection ends with the button and the lambda cannot run on a
// deleted one.
QWidget *AdvancedSettingsView::resetSection()
{
    auto *deleteButton = new QPushButton(qtTrId("settings.deleteAll"));
    deleteButton->setObjectName(QStringLiteral("deleteAll"));
    paintDestructive(deleteButton);
    connect(&Appearance::shared(), &Appearance::schemeChanged, deleteButton,
            [deleteButton] { paintDestructive(deleteButton); });
    connect(deleteButton, &QPushButton::clicked, this, &AdvancedSettingsView::deleteAll);
    m_deleteMessage = messageLabel(nullptr);
    return SettingsPage::section(
        qtTrId("settings.reset"),
        {leading(deleteButton), SettingsPage::caption(qtTrId("settings.deleteWarning")), m_deleteMessage});
}

// The version and build cannot change while the application runs, so no pointers to these labels
// are kept.
QWidget *AdvancedSettingsView::infoSection()
{
    return SettingsPage::section(
        qtTrId("settings.info"),
        {valueRow(qtTrId("settings.version"), valueLabel(QStringLiteral("version"), AppVersion::text())),
         valueRow(qtTrId("settings.build"), valueLabel(QStringLiteral("build"), kBuild))});
}

// Red text. In the dark look the button is as dark as the controls' ground
// and the red a lighter one: red on the usual grey button was hard to read.
void AdvancedSettingsView::paintDestructive(QPushButton *button)
{
    const bool dark = Appearance::shared().scheme() == Appearance::Scheme::Dark;
    // Starting from a fresh palette each time also drops the dark background set earlier: after a
    // change from dark to light only the text role is set, and the button's ground is the window's
    // again.
    QPalette palette; // sets only the roles below; the rest follow the window's
    palette.setColor(QPalette::ButtonText, dark ? kDarkDestructiveText : QColor(0xff, 0x3b, 0x30));
    if (dark)
        palette.setColor(QPalette::Button, NamedColors::color(NamedColor::ControlBackground));
    button->setPalette(palette);
}

// A button at the leading edge of its row, at its own width.
QWidget *AdvancedSettingsView::leading(QPushButton *button)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    layout->addStretch(1);
    return row;
}

// Returns a box that has not been shown and that the caller should delete after use; otherwise it
// lives as long as the tab. Cancel is both the default and the escape button, so neither Enter nor
// Escape on the fresh box deletes anything. The caller tells the answers apart by button role, so
// the roles must stay distinct.
QMessageBox *AdvancedSettingsView::deleteConfirmation()
{
    auto *box = new QMessageBox(QMessageBox::Warning, qtTrId("settings.deleteConfirmTitle"),
                                qtTrId("settings.deleteConfirmMessage"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    MessageBoxText::fitTitle(box);
    QPushButton *cancel = box->addButton(qtTrId("action.cancel"), QMessageBox::RejectRole);
    QPushButton *remove = box->addButton(qtTrId("action.delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("delete"));
    cancel->setObjectName(QStringLiteral("cancel"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

// Each button is wrapped in its stack first, and the stack, not the button, goes into the row. The
// export label only ever carries errors, while the import label shows success as well.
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
    m_exportPlace = buttonOrWorking(m_exportButton, QStringLiteral("exportProgress"));
    m_importPlace = buttonOrWorking(m_importButton, QStringLiteral("importProgress"));
    layout->addWidget(
        actionRow(qtTrId("settings.backup.export"), qtTrId("settings.backup.exportDescription"), m_exportPlace, group));
    layout->addWidget(
        actionRow(qtTrId("settings.backup.import"), qtTrId("settings.backup.importDescription"), m_importPlace, group));
    m_exportError = messageLabel(group);
    m_exportError->setObjectName(QStringLiteral("exportError"));
    m_importMessage = messageLabel(group);
    m_importMessage->setObjectName(QStringLiteral("importMessage"));
    layout->addWidget(m_exportError);
    layout->addWidget(m_importMessage);
    return group;
}

// This export has no progress indicator: while it runs, its button is merely disabled.
QWidget *AdvancedSettingsView::markdownSection()
{
    m_markdownButton = new QPushButton(qtTrId("settings.exportAll"));
    m_markdownButton->setObjectName(QStringLiteral("exportMarkdown"));
    connect(m_markdownButton, &QPushButton::clicked, this, &AdvancedSettingsView::exportAllNotesAsMarkdown);
    m_markdownErrors = messageLabel(nullptr);
    m_markdownErrors->setObjectName(QStringLiteral("markdownErrors"));
    return SettingsPage::section(
        qtTrId("settings.export"),
        {leading(m_markdownButton), SettingsPage::caption(qtTrId("settings.exportDescription")), m_markdownErrors});
}

// A cancelled folder choice returns before anything is touched, so the failures of the previous
// export stay readable. The button is enabled again in showMarkdownEnd().
void AdvancedSettingsView::exportAllNotesAsMarkdown()
{
    if (m_jobs->isExportingMarkdown())
        return;
    const QString folder = chooseExportFolder();
    if (folder.isEmpty())
        return;
    setMessage(m_markdownErrors, {}, true);
    m_markdownButton->setEnabled(false);
    m_jobs->exportMarkdown(folder);
}

// The jobs as they stand when the tab is made: those still running keep
// their buttons busy; those that ended while no tab was there say how.
void AdvancedSettingsView::showJobs()
{
    showWorking(m_exportPlace, m_jobs->isExporting());
    showWorking(m_importPlace, m_jobs->isImporting());
    m_markdownButton->setEnabled(!m_jobs->isExportingMarkdown());
    const BackupJobs::Ends ends = m_jobs->takeUnseenEnds();
    if (ends.exportError)
        setMessage(m_exportError, *ends.exportError, true);
    // Three cases: no value means there is no import end to report, an empty string means the
    // import succeeded, and any other text is the error.
    if (ends.importError) {
        if (ends.importError->isEmpty())
            setMessage(m_importMessage, BackupJobs::importSuccessText(ends.importSummary), false);
        else
            setMessage(m_importMessage, *ends.importError, true);
    }
    if (ends.markdownFailures)
        setMessage(m_markdownErrors, BackupJobs::markdownFailureText(*ends.markdownFailures), true);
}

// An empty error means success. setMessage() then hides the label, so the returning button is the
// only sign of it. The tab's own signal goes out last, when the widgets already show the result.
void AdvancedSettingsView::showExportEnd(const QString &error)
{
    showWorking(m_exportPlace, false);
    setMessage(m_exportError, error, true);
    Q_EMIT exportFinished();
}

// The counts are refreshed directly, so they are up to date before importFinished is emitted and
// do not depend on a recount still waiting in the event queue.
void AdvancedSettingsView::showImportEnd(const QString &error, const QString &summary)
{
    showWorking(m_importPlace, false);
    if (error.isEmpty())
        setMessage(m_importMessage, BackupJobs::importSuccessText(summary), false);
    else
        setMessage(m_importMessage, error, true);
    refreshCounts();
    Q_EMIT importFinished();
}

// Enables the button whether or not some notes failed; a text that comes out empty leaves the
// label hidden.
void AdvancedSettingsView::showMarkdownEnd(const QStringList &failures)
{
    m_markdownButton->setEnabled(true);
    setMessage(m_markdownErrors, BackupJobs::markdownFailureText(failures), true);
    Q_EMIT markdownExportFinished();
}

// An empty text hides the label, which is how callers clear an old message. Otherwise the text is
// red for an error and green for a success, and the isError property carries the same fact for
// code that should not compare colours.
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
    // With 3000 insertions in a row, the first sets the flag and queues one refreshCounts(), and
    // the other 2999 return here. The queued call runs once control is back in the event loop, and
    // Qt drops it if the tab is destroyed first.
    if (m_countsScheduled)
        return;
    m_countsScheduled = true;
    QMetaObject::invokeMethod(this, &AdvancedSettingsView::refreshCounts, Qt::QueuedConnection);
}

// Measures at every showing, because refreshCounts() leaves the storage alone while the tab is
// hidden and the figure may be out of date.
void AdvancedSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_storage->refresh();
}

void AdvancedSettingsView::refreshCounts()
{
    // Cleared first, so that a later change can queue a new recount. A direct call may clear it
    // while one is still queued; the cost is just one extra count.
    m_countsScheduled = false;
    if (isVisible())
        m_storage->refresh(); // the files change with the notes
    m_noteCount->setText(QString::number(m_context->fetchCount<Note>()));
    m_folderCount->setText(QString::number(m_context->fetchCount<Folder>()));
}

void AdvancedSettingsView::exportBackup()
{
    // The busy button already blocks a second click, but this method is public and can be called
    // without it.
    if (m_jobs->isExporting())
        return;
    // The place first: nothing is written until the user has chosen it.
    const QString path = chooseSaveFile(BackupExport::suggestedFileName());
    if (path.isEmpty())
        return;
    // The busy state is set before the job starts. In the other order, a job that ended at once
    // would have its result wiped and its indicator left running.
    setMessage(m_exportError, {}, true);
    showWorking(m_exportPlace, true);
    m_jobs->exportBackup(path);
}

// Both questions, the file and then the mode, come before any change to the tab. Cancelling either
// one leaves the last message and the button as they were.
void AdvancedSettingsView::importBackup()
{
    if (m_jobs->isImporting())
        return;
    const QString path = chooseOpenFile();
    if (path.isEmpty())
        return;
    const std::optional<ImportMode> mode = chooseImportMode();
    if (!mode)
        return;
    setMessage(m_importMessage, {}, false);
    showWorking(m_importPlace, true);
    m_jobs->importBackup(path, *mode);
}

// Runs to its end within this call, so there is no busy state and no end signal. An empty error
// hides the message, and the counts are read again after a failure too.
void AdvancedSettingsView::deleteAll()
{
    if (!confirmDeleteAll())
        return;
    const QString error = m_jobs->deleteAllNotes();
    setMessage(m_deleteMessage, error, !error.isEmpty());
    refreshCounts();
}
