#include "FakeVideoSite.h"
#include "LocalHttpServer.h"
#include "ManualMainQueue.h"
#include "RequestsEnded.h"
#include "TestStore.h"
#include "TestWaits.h"
#include "attachments/YouTubeService.h"
#include "attachments/YouTubeVideoLookup.h"
#include "editor/EditorAttributes.h"
#include "editor/NotesTextEditor.h"
#include "editor/VideoThumbnailCache.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "editor/widgets/TranscriptsPanel.h"
#include "model/Note.h"
#include "platform/ServiceSettings.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

Q_DECLARE_METATYPE(HttpReply)

namespace {

const QString videoId = QStringLiteral("dQw4w9WgXcQ");
const QString watchAddress = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
const QString transcriptsMarker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

const QByteArray captionDocument =
    "<timedtext><body><p t=\"1000\" d=\"500\"><s>hola</s></p><p t=\"65000\" d=\"500\"><s>dos</s><s>\n### fake</s></p>"
    "</body></timedtext>";

} // namespace

class TestVideoCards : public QObject
{
    Q_OBJECT

    // The panel under the note shows the one transcript Quillet wrote, and
    // deleting it leaves the body alone.
    static void checkTheTranscriptsPanel(Note *note, TestStore &store, const QString &transcript)
    {
        ManualMainQueue queue;
        RichTextEditor editor(note, store.context(), nullptr, queue);
        TranscriptsPanel *panel = editor.transcriptsPanel();
        QVERIFY(panel);
        panel->setExpanded(true);
        QVERIFY(panel->header()->text().contains(u"(1)"));
        QCOMPARE(panel->items().size(), 1);
        QCOMPARE(panel->items().first().title, transcript.section(u'\n', 0, 0).mid(3));
        const QString body = note->content().section(transcriptsMarker, 0, 0).trimmed();
        panel->setConfirm([](QWidget *) { return true; });
        panel->requestDelete(0);
        QCOMPARE(note->content(), body);
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void cleanup()
    {
        FakeVideoSite::forget();
        // The services of a test die with it.
        VideoLookup::setShared(nullptr);
        VideoThumbnailCache::shared().setFetcher({});
    }

    void pastedVideo_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasDetails");
        QTest::addColumn<bool>("hasThumbnail");
        QTest::addColumn<bool>("foreignCaptions");
        QTest::addColumn<bool>("leaveNote");
        QTest::addColumn<QString>("body");       // what the note body holds at the end
        QTest::addColumn<QString>("transcript"); // what follows the marker; empty: no transcript
        // Headings in the video's texts are written with a no-break space, so they open no transcript.
        const QString fake = QStringLiteral("###\u00A0fake");
        const QString heading = "## YouTube: Demo\nUna demo\n\n00:01 hola\n01:05 dos\n" + fake;
        QTest::newRow("card and transcript")
            << "Demo" << true << true << false << false << "Intro\n{{youtube:dQw4w9WgXcQ|Demo}}\n"
            << heading;
        QTest::newRow("no details") << "Demo" << false << true << false << false
                                    << "Intro\n{{youtube:dQw4w9WgXcQ|Loading...}}\n"
                                    << "";
        QTest::newRow("no thumbnail") << "Demo" << true << false << false << false
                                      << "Intro\n[▶ Demo](" + watchAddress + ")\n"
                                      << heading;
        QTest::newRow("title that would break the note")
            << "A\nB}}<!-- TRANSCRIPTIONS -->" << true << true << false << false
            << "Intro\n{{youtube:dQw4w9WgXcQ|A B} }<!- - TRANSCRIPTIONS -->}}\n"
            << "## YouTube: A B} }<!- - TRANSCRIPTIONS -->\nUna demo\n\n00:01 hola\n01:05 dos\n" + fake;
        QTest::newRow("title holding headings")
            << "Talk ### fake\n## YouTube: more" << true << true << false << false
            << "Intro\n{{youtube:dQw4w9WgXcQ|Talk ###\u00A0fake ##\u00A0YouTube: more}}\n"
            << "## YouTube: Talk ###\u00A0fake ##\u00A0YouTube: more\nUna demo\n\n00:01 hola\n01:05 dos\n" + fake;
        QTest::newRow("foreign caption host")
            << "Demo" << true << true << true << false << "Intro\n{{youtube:dQw4w9WgXcQ|Demo}}\n"
            << "";
        QTest::newRow("note left mid-fetch")
            << "Demo" << true << true << false << true << "Intro\n{{youtube:dQw4w9WgXcQ|Demo}}\n"
            << heading;
    }
    void pastedVideo()
    {
        QFETCH(QString, title);
        QFETCH(bool, hasDetails);
        QFETCH(bool, hasThumbnail);
        QFETCH(bool, foreignCaptions);
        QFETCH(bool, leaveNote);
        QFETCH(QString, body);
        QFETCH(QString, transcript);

        LocalHttpServer server;
        const QString captions = foreignCaptions ? QStringLiteral("https://captions.example/api/timedtext")
                                                 : server.url(QStringLiteral("/api/timedtext")).toString();
        server.on("POST", "/youtubei/v1/player",
                  HttpReply::json(
                      200, hasDetails ? FakeVideoSite::playerReply(title, QStringLiteral("Una demo"), captions) : "{}")
                      .withDelay(std::chrono::milliseconds(100)));
        server.on("GET", "/vi/" + videoId + "/mqdefault.jpg",
                  hasThumbnail ? HttpReply::with(200, FakeVideoSite::jpegBytes(), "image/jpeg") : HttpReply::text(404));
        server.on("GET", "/api/timedtext", HttpReply::with(200, captionDocument, "text/xml"));
        FakeVideoSite::pointAt(server);
        YouTubeService service(ServiceSettings::shared());
        YouTubeVideoLookup::install(service);

        TestStore store;
        ManualMainQueue queue;
        auto *note = new Note(QStringLiteral("Note"), QStringLiteral("Intro\n"), std::nullopt);
        store.context()->insert(note);
        auto editor = std::make_unique<RichTextEditor>(note, store.context(), nullptr, queue);
        editor->show();
        QTextCursor caret = editor->editorView()->textCursor();
        caret.movePosition(QTextCursor::End);
        editor->editorView()->setTextCursor(caret);
        auto *data = new QMimeData;
        data->setText(watchAddress);
        QGuiApplication::clipboard()->setMimeData(data);
        editor->editorView()->paste();
        QVERIFY(editor->editorView()->document()->toPlainText().contains(
            QStringLiteral("{{youtube:dQw4w9WgXcQ|Loading...}}")));
        if (leaveNote) {
            editor->flushPendingWriteBack();
            editor.reset();
        }

        QVERIFY(server.waitForRequests(1));
        const RecordedRequest player = server.requests().first();
        QCOMPARE(player.header("content-type"), QByteArray("application/json"));
        QVERIFY(player.target.contains("key=test-key"));
        const int expectedRequests = !hasDetails ? 1 : foreignCaptions ? 3 : 4;
        QVERIFY(server.waitForRequests(expectedRequests));
        // Every answer has come and been handled.
        QVERIFY(requestsEnded(service));
        if (editor) {
            queue.advance(NotesTextEditor::DebounceInterval);
            QCOMPARE(hasDetails && hasThumbnail && !foreignCaptions
                         ? editor->editorView()->document()->characterAt(6) == QChar::ObjectReplacementCharacter
                         : true,
                     true);
        }
        const QString content = note->content();
        const qsizetype marker = content.indexOf(transcriptsMarker);
        QCOMPARE(content.left(marker < 0 ? content.size() : marker).trimmed(), body.trimmed());
        QCOMPARE(content.count(transcriptsMarker), transcript.isEmpty() ? 0 : 1);
        if (!transcript.isEmpty())
            QCOMPARE(content.mid(marker + transcriptsMarker.size()).trimmed(), transcript);
        if (hasThumbnail && hasDetails)
            QVERIFY(VideoThumbnailCache::shared().contains(videoId));
        editor.reset();
        VideoLookup::setShared(nullptr);
        if (!transcript.isEmpty())
            checkTheTranscriptsPanel(note, store, transcript);
    }

    // An answer without end (the player's, a caption document, a thumbnail) is dropped at the size limit, and
    // one that trickles at the deadline: the video has no details, transcript or thumbnail, as when none came.
    void anAnswerEndsAtItsLimits_data()
    {
        QTest::addColumn<QString>("path"); // whose answer never ends
        QTest::addColumn<bool>("trickling");
        QTest::newRow("details without end") << "/youtubei/v1/player" << false;
        QTest::newRow("details trickling") << "/youtubei/v1/player" << true;
        QTest::newRow("captions without end") << "/api/timedtext" << false;
        QTest::newRow("captions trickling") << "/api/timedtext" << true;
        QTest::newRow("thumbnail without end") << "/vi/" + videoId + "/mqdefault.jpg" << false;
    }
    void anAnswerEndsAtItsLimits()
    {
        QFETCH(QString, path);
        QFETCH(bool, trickling);
        LocalHttpServer server;
        const QString captions = server.url(QStringLiteral("/api/timedtext")).toString();
        server.on("POST", "/youtubei/v1/player",
                  HttpReply::json(200, FakeVideoSite::playerReply(QStringLiteral("Demo"), QString(), captions)));
        server.on("GET", "/api/timedtext", HttpReply::with(200, captionDocument, "text/xml"));
        server.on("GET", "/vi/" + videoId + "/mqdefault.jpg",
                  HttpReply::with(200, FakeVideoSite::jpegBytes(), "image/jpeg"));
        // Without end: the whole answer, then spaces, ending after four times the limit (read on, it would give
        // the details, the transcript or the thumbnail).
        const QByteArray whole = path.startsWith(QLatin1String("/youtubei/"))
            ? FakeVideoSite::playerReply(QStringLiteral("Demo"), QString(), captions)
            : (path == u"/api/timedtext" ? captionDocument : FakeVideoSite::jpegBytes());
        server.on(path.startsWith(QLatin1String("/youtubei/")) ? "POST" : "GET", path,
                  trickling ? HttpReply::endless(200, " ", std::chrono::milliseconds(20))
                            : HttpReply::endless(200, {whole, QByteArray(64 * 1024, ' ')}, std::chrono::milliseconds(0))
                                  .endingAfter(2 * YouTubeService::MaxReplyBytes));
        FakeVideoSite::pointAt(server);
        YouTubeService service(ServiceSettings::shared());
        service.setAnswerDeadline(std::chrono::milliseconds(trickling ? 300 : 60000));
        bool done = false;
        bool found = true;
        if (path.startsWith(QLatin1String("/vi/"))) {
            service.fetchThumbnail(videoId, this, [&](const QImage &image) {
                found = !image.isNull();
                done = true;
            });
        } else if (path == u"/api/timedtext") {
            service.fetchTranscript(videoId, {QStringLiteral("es")}, this,
                                    [&](const std::optional<YouTubeTranscript> &transcript) {
                                        found = transcript.has_value();
                                        done = true;
                                    });
        } else {
            service.fetchVideoInfo(videoId, this, [&](const std::optional<YouTubeVideoInfo> &info) {
                found = info.has_value();
                done = true;
            });
        }
        QVERIFY(TestWaits::until([&done] { return done; }));
        QVERIFY(!found);
        QVERIFY(requestsEnded(service));
        QVERIFY(TestWaits::until([&server] { return server.openConnections() == 0; }));
    }

    // Without the web key, a video address is pasted as an ordinary link and nothing is sent.
    void withoutKeyIsALink()
    {
        LocalHttpServer server;
        qputenv("QUILLET_YOUTUBE_URL", server.url(QStringLiteral("/")).toString().chopped(1).toUtf8());
        YouTubeService service(ServiceSettings::shared());
        YouTubeVideoLookup::install(service);
        TestStore store;
        ManualMainQueue queue;
        auto *note = new Note(QStringLiteral("Note"), QString(), std::nullopt);
        store.context()->insert(note);
        RichTextEditor editor(note, store.context(), nullptr, queue);
        auto *data = new QMimeData;
        data->setText(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
        QGuiApplication::clipboard()->setMimeData(data);
        editor.editorView()->paste();
        const QTextCharFormat link = editor.editorView()->document()->firstBlock().begin().fragment().charFormat();
        QCOMPARE(link.anchorHref(), QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
        QCOMPARE(server.requests("POST", QStringLiteral("/youtubei/v1/player")).size(), 0);
        VideoLookup::setShared(nullptr);
    }
};

QTEST_MAIN(TestVideoCards)
#include "tst_videocards.moc"
