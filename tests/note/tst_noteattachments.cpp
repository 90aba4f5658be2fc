#include "FakeAiProxy.h"
#include "ManualMainQueue.h"
#include "TestStore.h"
#include "attachments/LocalAttachmentIndex.h"
#include "editor/widgets/EditorToolbar.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "note/NoteAttachmentImports.h"
#include "note/NoteAutosave.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <sys/stat.h>

namespace {

// The permission bits of a file, as chmod writes them.
int mode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// A note of a fresh store, shown by a note screen in a window.
struct ShownNote
{
    ShownNote(const QString &title, const QString &content)
        : preferences(store.root() + QStringLiteral("/Quillet.conf")), appState(preferences),
          note(new Note(title, content, std::nullopt))
    {
        store.context()->insert(note);
        store.context()->save();
        auto *layout = new QVBoxLayout(&window);
        screen = new NoteDetailView(store.context(), &appState, &window, queue);
        layout->addWidget(screen);
        screen->setNote(note);
        window.show();
    }

    TestStore store;
    Preferences preferences;
    AppState appState;
    Note *note;
    ManualMainQueue queue;
    QWidget window;
    NoteDetailView *screen = nullptr;
};

} // namespace

class NoteAttachmentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void droppedFilesBecomeAttachmentsAfterTheirLine()
    {
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("a blue chart")}});
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha\nbeta"));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        TestStore &store = shown.store;
        AppState &appState = shown.appState;
        Note *note = shown.note;
        ManualMainQueue &queue = shown.queue;
        NoteDetailView *screen = shown.screen;

        QTemporaryDir files;
        const QString pdf = files.filePath(QStringLiteral("report.pdf"));
        {
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.drawText(QPoint(200, 400), QStringLiteral("Budget for the spring trip to the northern lakes"));
        }
        const QString png = files.filePath(QStringLiteral("chart.png"));
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(png));
        const QString zip = files.filePath(QStringLiteral("<b>bundle<i>.zip"));
        QFile archive(zip);
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        archive.close();

        // Dropped on the end of the first line, through the editor itself.
        queue.advance(1000); // the editor has loaded the note
        NotesEditorView *view = screen->editor()->editorView();
        QVERIFY(!view->isReadOnly());
        QCOMPARE(view->document()->firstBlock().text(), QStringLiteral("alpha"));
        QTextCursor firstLine(view->document());
        firstLine.movePosition(QTextCursor::EndOfBlock);
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(png), QUrl::fromLocalFile(zip)});
        const QPoint point = view->cursorRect(firstLine).center();
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        delete data;
        QVERIFY(screen->refusedFilesAlert());
        QCOMPARE(screen->refusedFilesAlert()->textFormat(), Qt::PlainText);
        QVERIFY(screen->refusedFilesAlert()->text().contains(QLatin1String("<b>bundle<i>.zip")));
        QVERIFY(!screen->refusedFilesAlert()->text().contains(QLatin1String("report.pdf")));
        QVERIFY(appState.attachmentImportProgress());
        QCOMPARE(appState.attachmentImportProgress()->total, 2);

        QTRY_VERIFY_WITH_TIMEOUT(!appState.attachmentImportProgress(), 60'000);
        QCOMPARE(note->attachments().size(), 2);
        const QStringList lines = note->content().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first(), QStringLiteral("alpha"));
        QCOMPARE(lines.last(), QStringLiteral("beta"));
        LocalAttachmentIndex &index = LocalAttachmentIndex::shared();
        for (Attachment *attachment : note->attachments()) {
            QVERIFY(lines.contains(
                QStringLiteral("{{attachment:%1}}").arg(attachment->id().toString(QUuid::WithoutBraces).toUpper())));
            const QString copy = QDir(AppPaths::documentsFolder()).filePath(attachment->localPath());
            QCOMPARE(mode(copy), 0600);
            QVERIFY(index.chunkCount(attachment->id()) > 0);
            if (attachment->type() == AttachmentType::Pdf)
                QVERIFY(attachment->extractedText()->contains(QLatin1String("northern lakes")));
            else
                QCOMPARE(attachment->imageDescription(), QStringLiteral("a blue chart"));
        }
        QVERIFY(!store.context()->hasChanges());
    }

    void theAttachButtonImportsPickedFiles()
    {
        ShownNote shown(QStringLiteral("Notes"), QStringLiteral("alpha\nbeta"));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        AppState &appState = shown.appState;
        Note *note = shown.note;
        ManualMainQueue &queue = shown.queue;
        NoteDetailView *screen = shown.screen;
        queue.advance(1000);

        QTemporaryDir files;
        const QString text = files.filePath(QStringLiteral("minutes.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Decisions of the spring meeting");
        file.close();
        int asked = 0;
        screen->pickFiles = [&](QWidget *) {
            ++asked;
            return QList<QUrl>{QUrl::fromLocalFile(text)};
        };
        QToolButton *attach = screen->editor()->toolbar()->button(QStringLiteral("paperclip"));
        QVERIFY(attach && attach->isVisible());
        attach->click();
        QCOMPARE(asked, 1);
        QTRY_VERIFY_WITH_TIMEOUT(note->attachments().size() == 1 && !appState.attachmentImportProgress(), 60'000);
        QVERIFY(note->attachments().first()->extractedText()->contains(QLatin1String("spring meeting")));

        // Nothing picked: nothing happens.
        screen->pickFiles = [](QWidget *) { return QList<QUrl>(); };
        attach->click();
        QVERIFY(!appState.attachmentImportProgress());
        QCOMPARE(note->attachments().size(), 1);
    }

    void orphansLeaveAndMissingTextsAreReadAgain()
    {
        TestStore store;
        Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
        AppState appState(preferences);
        const QString attachments = AppPaths::documentsFolder() + QStringLiteral("/Attachments");
        QVERIFY(QDir().mkpath(attachments));
        const auto addAttachment = [&](Note *note, const QString &name, const QString &localPath) {
            auto *attachment = new Attachment(name, QFileInfo(name).suffix(), QString(), 1, localPath,
                                              attachmentTypeFromFileExtension(QFileInfo(name).suffix()));
            attachment->setExtractedText(QStringLiteral("   "));
            store.context()->insert(attachment);
            note->appendToAttachments(attachment);
            return attachment;
        };
        auto *note = new Note(QStringLiteral("Kept"), QString(), std::nullopt);
        store.context()->insert(note);
        // A blank PDF text is read again; a deleted one is not indexed.
        const QString pdfCopy = attachments + QStringLiteral("/A.pdf");
        {
            QPdfWriter writer(pdfCopy);
            QPainter painter(&writer);
            painter.drawText(QPoint(200, 400), QStringLiteral("Minutes of the harbour meeting"));
        }
        QVERIFY(QFile::copy(pdfCopy, attachments + QStringLiteral("/B.pdf")));
        Attachment *pdf = addAttachment(note, QStringLiteral("minutes.pdf"), QStringLiteral("Attachments/A.pdf"));
        Attachment *gone = addAttachment(note, QStringLiteral("gone.pdf"), QStringLiteral("Attachments/B.pdf"));
        // Its line was deleted; its path leads out of the folder.
        const QString outside = QDir(AppPaths::documentsFolder()).filePath(QStringLiteral("../x"));
        QFile victim(outside);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        Attachment *hostile = addAttachment(note, QStringLiteral("x.txt"), QStringLiteral("Attachments/../../x"));
        note->setContent(QStringLiteral("{{attachment:%1}}\n{{attachment:%2}}")
                             .arg(pdf->id().toString(QUuid::WithoutBraces).toUpper(),
                                  gone->id().toString(QUuid::WithoutBraces).toUpper()));
        store.context()->save();
        const QUuid goneId = gone->id();
        const QUuid hostileId = hostile->id();

        ManualMainQueue queue;
        NoteDetailView screen(store.context(), &appState, nullptr, queue);
        screen.setNote(note);
        note->removeFromAttachments(gone);
        store.context()->remove(gone);
        QTRY_VERIFY_WITH_TIMEOUT(pdf->extractedText()->contains(QLatin1String("harbour meeting")), 30'000);
        LocalAttachmentIndex &index = LocalAttachmentIndex::shared();
        QTRY_VERIFY(index.chunkCount(pdf->id()) > 0);
        QTest::qWait(200);
        QCOMPARE(index.chunkCount(goneId), 0);

        // The line of the PDF goes: the record, the copy and the rows go with it.
        note->setContent(QString());
        screen.autosave()->scheduleSave();
        screen.flush(); // the pending save removes orphans before it stamps and saves
        QCOMPARE(note->attachments().size(), 0);
        QTRY_VERIFY(!QFile::exists(pdfCopy));
        QTRY_COMPARE(index.chunkCount(pdf->id()), 0);
        QVERIFY(QFile::exists(outside));
        QVERIFY(!store.context()->hasChanges());
        QCOMPARE(store.context()->fetch<Attachment>().size(), 0);
        Q_UNUSED(hostileId);
        QFile::remove(outside);
    }

    void cancellingLeavesNoLineAndNoCopy()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"late"})").withDelay(std::chrono::milliseconds(3000)));
        TestStore store;
        Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
        AppState appState(preferences);
        auto *note = new Note(QStringLiteral("Trip"), QStringLiteral("alpha"), std::nullopt);
        store.context()->insert(note);
        store.context()->save();
        ManualMainQueue queue;
        NoteDetailView screen(store.context(), &appState, nullptr, queue);
        screen.setNote(note);
        QTemporaryDir files;
        QList<QUrl> urls;
        for (int i = 0; i < 3; ++i) {
            const QString path = files.filePath(QStringLiteral("p%1.png").arg(i));
            QImage image(50, 50, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(path));
            urls << QUrl::fromLocalFile(path);
        }
        LocalHttpServer analyticsServer;
        analyticsServer.on("POST", QStringLiteral("/track"), HttpReply::json(200, "1"));
        qputenv("QUILLET_ANALYTICS_URL", analyticsServer.url(QString()).toString().toUtf8());
        qputenv("QUILLET_ANALYTICS_TOKEN", "test-token");
        AnalyticsService::shared().initialize();
        QStringList events;
        QVariantMap cancelled;
        connect(&AnalyticsService::shared(), &AnalyticsService::eventPrepared, this,
                [&](const QString &name, const QVariantMap &properties) {
                    events << name;
                    if (name == QLatin1String("attachment_import_cancelled"))
                        cancelled = properties;
                });
        screen.onFilesDropped(urls, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(fake.chatRequests().size() >= 1, 30'000);
        appState.setCancelAttachmentImportRequested(true);
        appState.setCancelAttachmentImportRequested(true); // a second press while cancelling
        QTRY_VERIFY_WITH_TIMEOUT(!appState.attachmentImportProgress(), 30'000);
        QCOMPARE(note->content(), QStringLiteral("alpha"));
        QCOMPARE(note->attachments().size(), 0);
        QCOMPARE(QDir(AppPaths::documentsFolder() + QStringLiteral("/Attachments")).entryList(QDir::Files),
                 QStringList());
        QVERIFY(!appState.cancelAttachmentImportRequested());
        QTRY_VERIFY(events.contains(QLatin1String("attachment_import_cancelled")));
        QCOMPARE(events.count(QLatin1String("attachment_import_cancelled")), 1);
        QCOMPARE(events.count(QLatin1String("attachment_import_started")), 1);
        QCOMPARE(events.count(QLatin1String("attachment_import_completed")), 0);
        QCOMPARE(cancelled.value(QStringLiteral("remaining_count")).toInt(), 3);
        qunsetenv("QUILLET_ANALYTICS_URL");
        qunsetenv("QUILLET_ANALYTICS_TOKEN");
    }
};

QTEST_MAIN(NoteAttachmentsTest)
#include "tst_noteattachments.moc"
