#include "ai/LiveVoiceService.h"
#include "ai/QtLiveVoiceAudio.h"
#include "app/AppDelegate.h"
#include "app/DeletionDriver.h"
#include "app/RecordingDriver.h"
#include "app/SaveDriver.h"
#include "app/StartupWarmUp.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/StartupReport.h"
#include "app/widgets/StoreOpening.h"
#include "app/widgets/TypingDriver.h"
#include "editor/FindReplaceController.h"
#include "editor/widgets/EditorToolbar.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/AppPaths.h"
#include "platform/AppVersion.h"
#include "platform/QuitSignals.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Appearance.h"
#include "shell/AppState.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>

namespace {

// With QUILLET_SCREENSHOT_EDITOR=style|link|find as well, the open note's
// editor shows its style menu, its link sheet (for the first word of the
// text) or the find panel (for the word "the"), and the picture is of the
// whole screen. True when something was opened.
bool openEditorPopup(MainWindow *window)
{
    const QString popup = qEnvironmentVariable("QUILLET_SCREENSHOT_EDITOR");
    auto *editor = window->findChild<RichTextEditor *>();
    if (popup.isEmpty() || !editor)
        return false;
    NotesEditorView *view = editor->editorView();
    EditorToolbar *toolbar = editor->toolbar();
    if (popup == u"style") {
        toolbar->styleMenu()->popup(toolbar->styleButton()->mapToGlobal(toolbar->styleButton()->rect().bottomLeft()));
    } else if (popup == u"link") {
        QTextCursor caret = view->textCursor();
        caret.movePosition(QTextCursor::Start);
        caret.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        view->setTextCursor(caret);
        toolbar->openLinkSheet();
    } else if (popup == u"find") {
        QTextCursor found = view->document()->find(QStringLiteral("the"));
        view->setTextCursor(found);
        FindReplaceController::shared().setActiveEditor(view);
        FindReplaceController::shared().showPanel();
    }
    return true;
}

// With QUILLET_SCREENSHOT=<file.png> the application saves a picture of its
// main window once it has been painted, and quits.
void takeScreenshotIfAsked(QuilletApp &quillet)
{
    const QString path = qEnvironmentVariable("QUILLET_SCREENSHOT");
    if (path.isEmpty())
        return;
    MainWindow *window = quillet.mainWindow();
    QObject::connect(window, &MainWindow::firstPainted, window, [&quillet, window, path] {
        const bool wholeScreen = openEditorPopup(window);
        // Leave the layout and the icons a moment to settle.
        QTimer::singleShot(500, window, [&quillet, window, path, wholeScreen] {
            const QPixmap picture = wholeScreen ? window->screen()->grabWindow(0) : window->grab();
            if (!picture.save(path))
                std::fprintf(stderr, "Could not write the screenshot %s\n", qPrintable(path));
            quillet.quit();
        });
    });
}

// With QUILLET_SCREENSHOT_NOTE=<file.md> as well, the picture shows that
// file as a note: it is added to the store (its name is the title) and selected.
void addScreenshotNote(ModelContext *context, AppState &appState)
{
    const QString path = qEnvironmentVariable("QUILLET_SCREENSHOT_NOTE");
    if (path.isEmpty() || qEnvironmentVariableIsEmpty("QUILLET_SCREENSHOT"))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Could not read the note %s\n", qPrintable(path));
        return;
    }
    auto *note = new Note(QFileInfo(path).completeBaseName(), QString::fromUtf8(file.readAll()), std::nullopt);
    context->insert(note);
    context->save();
    appState.setSelectedNote(note);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    QApplication::setDesktopFileName(QStringLiteral("com.quillet.Quillet"));
    // The installed icon when the desktop has it, else the same drawing built in.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.quillet.Quillet"),
                                                 QIcon(QStringLiteral(":/app/com.quillet.Quillet.svg"))));
    Translations::install();
    Appearance::shared().setAppliesPalette(true);
    QApplication::setApplicationVersion(AppVersion::text());

    // A second launch gives its arguments to the running Quillet and ends here,
    // as does one on a library that a Quillet out of its reach, or one that
    // does not answer, has open, or whose lock file is blocked.
    SingleInstance instance;
    switch (instance.start(QApplication::arguments().mid(1))) {
    case SingleInstance::Role::HandedOver: return 0;
    case SingleInstance::Role::Unresponsive:
        return StoreOpening::explainLibraryInUse(AppPaths::dataRoot(), StoreOpening::LibraryHolder::NotAnswering);
    case SingleInstance::Role::LibraryInUse: return StoreOpening::explainLibraryInUse(AppPaths::dataRoot());
    case SingleInstance::Role::LockBlocked:
        return StoreOpening::explainBlockedLock(instance.lockFilePath(), instance.lockFault(),
                                                instance.lockFaultPlace());
    case SingleInstance::Role::Primary:
    case SingleInstance::Role::Standalone: break;
    }

    AppPaths::securePermissions();
    const StartupWarmUp warmUp;

    std::unique_ptr<ModelContainer> container =
        StoreOpening::openOrExplain(AppPaths::storePath(), {}, &StartupWarmUp::loadWindowFonts);
    if (!container)
        return 1;

    // The assistant's voice conversation, with the microphone and speaker of this machine; a conversation still
    // running at quit ends first, so its usage and end are reported before the analytics' last events.
    QtLiveVoiceAudio voiceAudio;
    LiveVoiceService &voice = LiveVoiceService::makeShared(voiceAudio);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &voice, [&voice] { voice.stop(); });

    AppState appState;
    addScreenshotNote(container->mainContext(), appState);

    QuilletApp quillet(container.get(), &appState);
    // A log-out or shutdown (SIGTERM), Ctrl+C in a terminal (SIGINT) and a closed terminal (SIGHUP) end the
    // application as its menu's Quit does, without a question; the process then exits 0.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &quillet, &QuilletApp::quitUnattended);
    // Queued work no longer runs once the event loop has ended: the session's
    // last two events leave at once, with a short wait for them.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, quillet.appDelegate(),
                     &AppDelegate::applicationWillTerminate);
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &quillet, &QuilletApp::handleArguments);
    takeScreenshotIfAsked(quillet);
    StartupReport::installIfAsked(quillet, container->mainContext());
    QStringList arguments = QApplication::arguments().mid(1);
    // Only scripts/kill-test.sh and tests/app/tst_quitsignals pass these.
    if (arguments.removeAll(QString::fromLatin1(SaveDriver::Option)) > 0) {
        auto *driver = new SaveDriver(container->mainContext(), &quillet);
        QObject::connect(quillet.mainWindow(), &MainWindow::firstPainted, driver, &SaveDriver::start,
                         Qt::SingleShotConnection);
    }
    if (arguments.removeAll(QString::fromLatin1(TypingDriver::Option)) > 0) {
        auto *driver = new TypingDriver(container->mainContext(), &appState, quillet.mainWindow(), &quillet);
        QObject::connect(quillet.mainWindow(), &MainWindow::firstPainted, driver, &TypingDriver::start,
                         Qt::SingleShotConnection);
    }
    if (arguments.removeAll(QString::fromLatin1(DeletionDriver::Option)) > 0) {
        auto *driver = new DeletionDriver(container->mainContext(), AppPaths::documentsFolder(), &quillet);
        QObject::connect(
            quillet.mainWindow(), &MainWindow::firstPainted, driver,
            [driver, &quillet] { driver->start(quillet.attachmentFileSweep()); }, Qt::SingleShotConnection);
    }
    if (arguments.removeAll(QString::fromLatin1(RecordingDriver::Option)) > 0) {
        auto *driver = new RecordingDriver(&quillet);
        QObject::connect(quillet.mainWindow(), &MainWindow::firstPainted, driver, &RecordingDriver::start,
                         Qt::SingleShotConnection);
    }
    quillet.start(arguments);
    return app.exec();
}
