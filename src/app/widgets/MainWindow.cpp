#include "MainWindow.h"

#include "MainView.h"
#include "MenuCommands.h"
#include "WindowActivator.h"
#include "WindowPlacement.h"
#include "app/MainWindowController.h"
#include "chat/AssistantPanelState.h"
#include "chat/widgets/AssistantPanelAssembly.h"
#include "chat/widgets/InlineChatBar.h"
#include "import/GranolaImportRun.h"
#include "import/widgets/GranolaImportSheet.h"
#include "platform/ServiceSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/NoteFigures.h"
#include "shell/widgets/NoticeStrip.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

const QString MainWindow::kIdentifier = QStringLiteral("main");

MainWindow::MainWindow(MainWindowController *controller, QWidget *parent)
    : QMainWindow(parent), m_controller(controller), m_mainView(new MainView(controller, this)),
      m_menuCommands(new MenuCommands(menuBar(), this)), m_chooseDirectory([this] { return askForDirectory(); })
{
    setObjectName(kIdentifier);
    setWindowTitle(QStringLiteral("Quillet"));
    setCentralWidget(m_mainView);
    resize(kDefaultWidth, kDefaultHeight);

    // What is derived from the notes' text is read once the window shows.
    connect(this, &MainWindow::firstPainted, this, [this] {
        if (ModelContext *context = m_controller->modelContext())
            NoteFigures::of(context)->start();
    });
    installAssistant();
    connect(controller, &MainWindowController::importRequested, this, &MainWindow::chooseFolderToImport);
    connect(controller, &MainWindowController::importSucceeded, this, &MainWindow::importSucceeded);
    connect(controller, &MainWindowController::importFailed, this, &MainWindow::importFailed);
    connect(controller, &MainWindowController::importingChanged, this, [this](bool importing) {
        m_menuCommands->action(MenuCommands::Command::ImportNotes)->setEnabled(!importing);
    });
    connect(controller, &MainWindowController::granolaImportRequested, this, &MainWindow::openGranolaImport);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            if (isVisible())
                savePlacement();
        });
}

// The assistant: one panel at the bottom of the note (or of the dashboard),
// which follows the note into the maximised layout. Ctrl+J opens its conversation.
void MainWindow::installAssistant()
{
    ModelContext *context = m_controller->modelContext();
    AppState *state = m_controller->appState();
    if (!context || !state)
        return;
    m_assistant = new AssistantPanelAssembly(context, state, this);
    m_mainView->setAssistantPanel(m_assistant->panel());
    auto *open = new QAction(qtTrId("menu.assistant.show"), this);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(open, &QAction::triggered, m_assistant->panel()->state(), &AssistantPanelState::focusInput);
    menuBar()->addMenu(qtTrId("menu.assistant"))->addAction(open);
}

void MainWindow::restorePlacement()
{
    WindowPlacement(m_controller->appState()->preferences())
        .restore(this, m_mainView->splitView(), QSize(kDefaultWidth, kDefaultHeight));
}

void MainWindow::savePlacement()
{
    WindowPlacement(m_controller->appState()->preferences()).save(this, m_mainView->splitView());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (isVisible())
        savePlacement();
    if (m_quitting) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    hide();
}

// Only shows and hides that the application asks for count; minimising and
// restoring do not make the window appear again.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Left alone, the window would give the keyboard to the first control in
    // its tab order, a button that a Space typed on arrival would press.
    if (!focusWidget() || qobject_cast<QAbstractButton *>(focusWidget()))
        m_mainView->settleFocus();
    m_controller->windowAppeared();
    QPointer<MainWindow> self(this);
    WindowActivator::shared().setOpenMainWindowAction([self] {
        if (self)
            self->show();
    });
    Q_EMIT appeared();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        m_controller->windowDisappeared();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // After this paint has reached the screen.
    QTimer::singleShot(0, this, &MainWindow::firstPainted);
}

// --- Folder import -----------------------------------------------------------------

void MainWindow::chooseFolderToImport()
{
    const QString directory = m_chooseDirectory();
    if (!directory.isEmpty())
        m_controller->importFolder(directory);
}

QString MainWindow::askForDirectory()
{
    QFileDialog dialog(this, qtTrId("import.panel.title"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    // The panel's message, above the buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        auto *message = new QLabel(qtTrId("import.panel.message"), &dialog);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, -1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void MainWindow::importSucceeded(int noteCount, int skippedFiles)
{
    if (noteCount < 1 && skippedFiles < 1)
        return;
    QString message = qtTrId("import.success.message %lld", noteCount);
    if (skippedFiles > 0)
        message += u' ' + qtTrId("import.success.skipped %lld", skippedFiles);
    presentAlert(Alert{Alert::Style::Informational, qtTrId("import.success.title"), message});
}

void MainWindow::importFailed(const StoreError &error)
{
    presentAlert(Alert{Alert::Style::Warning, qtTrId("import.failed.title"),
                       qtTrId("import.failed.message").arg(error.shortReason())});
}

// The import ends while the user may be typing: its outcome is a notice in the
// window, which takes no key; the next import's replaces it.
void MainWindow::presentAlert(const Alert &alert)
{
    if (m_presentAlert) {
        m_presentAlert(alert);
        return;
    }
    if (m_importNotice)
        m_importNotice->dismiss();
    m_importNotice = Alert::notice(alert);
    m_importNotice->setObjectName(QStringLiteral("importNotice"));
    m_mainView->addNotice(m_importNotice);
}

NoticeStrip *MainWindow::importNotice() const
{
    return m_importNotice;
}

// --- Granola import ---------------------------------------------------------------

void MainWindow::openGranolaImport()
{
    if (m_granolaSheet) {
        m_granolaSheet->raise();
        return;
    }
    // The run belongs to the window, not the sheet: closing the sheet mid-run
    // lets the run finish with the store, after which it deletes itself.
    auto *run =
        new GranolaImportRun(m_controller->modelContext(), ServiceSettings::shared(), AnalyticsService::shared(), this);
    auto *sheet = new GranolaImportSheet(run, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (m_pickGranolaCsv)
        sheet->setCsvPicker(m_pickGranolaCsv);
    m_granolaSheet = sheet;
    sheet->open();
}
