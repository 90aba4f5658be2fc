// Pictures of attaching files to a note, for scripts/screenshot-attachments.sh;
// run by hand under Xvfb, not a test. Three files and four refused ones (an
// archive and a folder, a file of unknown kind, a document folder past the
// caps) are dropped on a note in the main window: the alert saying why,
// then the import card over the window while the AI (a fake on 127.0.0.1,
// slow on purpose) describes the picture. The report's text is long enough
// not to be read by the AI.
// Usage: attachments_screenshots <output folder> <light|dark>
#include "FakeAiProxy.h"
#include "Screenshots.h"
#include "TestStore.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

bool save(QWidget &widget, const QString &path)
{
    return Screenshots::write(widget, path, 400);
}

// The files of the drop, made in folder; the last four are refused.
QStringList makeFiles(const QDir &folder)
{
    const QString pdf = folder.filePath(QStringLiteral("Quarterly report.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        const QStringList lines{QStringLiteral("Quarterly report: sales in the northern region grew by a fifth,"),
                                QStringLiteral("driven by the new stores in the lake district and the online shop."),
                                QStringLiteral("Costs stayed flat; the margin rose two points over the year.")};
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPoint(200, 400 + 300 * i), lines[i]);
    }
    const QString text = folder.filePath(QStringLiteral("Meeting notes.txt"));
    QFile notes(text);
    if (notes.open(QIODevice::WriteOnly))
        notes.write("Decisions: move the launch to May; hire two designers.\n");
    notes.close();
    const QString png = folder.filePath(QStringLiteral("Whiteboard.png"));
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(QFont(QStringLiteral("Sans"), 28));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Launch plan\nMay 14"));
    }
    image.save(png);
    const QString zip = folder.filePath(QStringLiteral("Photos.zip"));
    QFile archive(zip);
    if (archive.open(QIODevice::WriteOnly))
        archive.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    archive.close();
    const QString bundle = folder.filePath(QStringLiteral("Design assets"));
    folder.mkpath(bundle);
    const QString unknown = folder.filePath(QStringLiteral("Old scan.qqqz"));
    QFile scan(unknown);
    if (scan.open(QIODevice::WriteOnly))
        scan.write(QByteArray("\x01\x02\x03\xff\xfe\x00", 6));
    scan.close();
    const QString huge = folder.filePath(QStringLiteral("Launch film.pages"));
    folder.mkpath(huge);
    QFile film(huge + QStringLiteral("/film.mov"));
    if (film.open(QIODevice::WriteOnly))
        film.resize(2'000'000'000); // sparse: nothing is written
    film.close();
    return {pdf, text, png, zip, bundle, unknown, huge};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Screenshots::Arguments> arguments = Screenshots::begin(argc, argv);
    if (!arguments)
        return 2;
    const QDir &out = arguments->out;
    const QString &appearance = arguments->appearance;
    const auto picture = [&](const char *state) {
        return out.filePath(QStringLiteral("attachments-%1-%2.png").arg(QLatin1String(state), appearance));
    };

    FakeAiProxy ai;
    ai.answerChat(HttpReply::json(200, R"({"text":"A whiteboard with the launch plan for May 14."})").withDelay(20s));
    TestStore store;
    Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
    AppState state(preferences);
    QuilletApp quillet(store.container(), &state);
    auto *note = new Note(QStringLiteral("Product launch"),
                          QStringLiteral("Product launch\nThe plan, the numbers and the whiteboard from Monday.\n"
                                         "Open questions for the design team."),
                          std::nullopt);
    store.context()->insert(note);
    store.context()->save();
    quillet.start({});
    MainWindow *window = quillet.mainWindow();
    if (!QTest::qWaitForWindowExposed(window, TestWaits::untilDoneMs()))
        return 1;
    state.selectNote(note);
    NoteDetailView *screen = nullptr;
    if (!TestWaits::until([&] {
            screen = window->findChild<NoteDetailView *>();
            return screen && screen->isVisible() && screen->editor() && !screen->editor()->editorView()->isReadOnly();
        }))
        return 1;
    QTest::qWait(500);

    QTemporaryDir files;
    QList<QUrl> urls;
    for (const QString &path : makeFiles(QDir(files.path())))
        urls << QUrl::fromLocalFile(path);
    const QTextBlock secondLine = screen->editor()->editorView()->document()->findBlockByNumber(1);
    screen->onFilesDropped(urls, secondLine.position() + secondLine.length() - 1);

    bool ok = screen->refusedFilesAlert() != nullptr;
    if (ok) {
        ok &= save(*screen->refusedFilesAlert(), picture("alert"));
        screen->refusedFilesAlert()->dismiss();
    }
    ok &= TestWaits::until([&] {
        const std::optional<AttachmentImportProgress> progress = state.attachmentImportProgress();
        return progress && progress->completed >= 2;
    });
    ok &= save(*window, picture("importing"));
    state.setCancelAttachmentImportRequested(true);
    ok &= TestWaits::until([&] { return !state.attachmentImportProgress(); });
    return ok ? 0 : 1;
}
