/*
 * Empties a note's title on a real note screen, with a fake AI proxy behind it, and checks which
 * title the note ends up with: the proxy's answer, or the first line of its own text when no
 * answer can be had. The tests set up the proxy first, then build the fixture, empty the title
 * through the field or commit it to the generator directly, and look at the note and often at the
 * field. Delayed answers leave time to switch notes, delete the note or type while the placeholder
 * stands. The last test needs neither screen nor proxy and checks the first-line rule alone.
 */
#include "FakeAiProxy.h"
#include "NoteScreenFixture.h"
#include "RequestsEnded.h"
#include "ai/GeminiService.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "note/NoteTitleGenerator.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/NoteDetailView.h"
#include "note/widgets/NoteHeaderView.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// The text begins with an empty line, so the first line that counts is the heading, which gives
// "Plan for Monday" without its mark. What follows the marker is expected as the transcription.
const QString kBody = QStringLiteral("\n# Plan for Monday\nBuy milk\n<!-- TRANSCRIPTIONS -->\nWe agreed on Monday.");

// Two saved notes and a note screen in a window.
class Fixture : public NoteScreenFixture
{
public:
    // Qt reports a focus widget only for an active window, and clearTitle waits for one.
    Fixture() : NoteScreenFixture(kBody) { window.activateWindow(); }

    // Empties the shown note's title in its field and ends the editing.
    void clearTitle(bool byReturn)
    {
        QLineEdit *field = screen->titleField();
        QTest::mouseClick(screen->header()->titleLabel(), Qt::LeftButton);
        queue.advance(0);
        // The focus must really be in the field first; otherwise moving it to the editor below
        // would take it from nothing and end no editing.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Emptied by a key press rather than by setText, because a QLineEdit reports only user
        // input as edited text.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (byReturn)
            QTest::keyClick(field, Qt::Key_Return);
        else
            screen->editor()->editorView()->setFocus();
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot it
// is named after, which runs once per row, each time with a new proxy and fixture.
class NoteTitleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the default locale, so that text depending on it does not change with the machine's
    // settings.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void blankTitleIsGenerated_data()
    {
        QTest::addColumn<QString>("proxy"); // "answers", "fails", "unconfigured"
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("answer, Return") << "answers" << true << "Weekly sync";
        QTest::newRow("answer, focus leaves") << "answers" << false << "Weekly sync";
        QTest::newRow("500: first line") << "fails" << true << "Plan for Monday";
        QTest::newRow("unconfigured: first line") << "unconfigured" << true << "Plan for Monday";
        // Connections are turned away, which must end like having no proxy: the first line becomes
        // the title and no chat request is counted.
        QTest::newRow("refused: first line") << "refused" << true << "Plan for Monday";
    }

    void blankTitleIsGenerated()
    {
        QFETCH(QString, proxy);
        QFETCH(bool, byReturn);
        QFETCH(QString, expected);
        FakeAiProxy fake;
        // The delay holds the good answer back until the placeholder has been looked at. The text
        // of the 500 reply must not turn up as a title.
        fake.answerChat(
            proxy == u"fails"
                ? HttpReply::text(500, "boom")
                : HttpReply::json(200, R"({"title":"Weekly sync"})").withDelay(std::chrono::milliseconds(50)));
        // This and the refusal below are set before the screen is built, so they hold by the time
        // the title is asked for.
        if (proxy == u"unconfigured")
            qputenv("QUILLET_AI_PROXY_URL", "");
        if (proxy == u"refused")
            fake.refuseConnections();
        Fixture f;
        f.screen->setNote(f.first);
        f.clearTitle(byReturn);

        // Without a proxy the first line comes at once.
        if (proxy != u"unconfigured" && proxy != u"refused") {
            // Compared without waiting: the placeholder has to be in the note and in the field as
            // soon as the editing ends.
            QCOMPARE(f.first->title(), NoteTitleGenerator::generatingTitle());
            QCOMPARE(f.screen->titleField()->text(), NoteTitleGenerator::generatingTitle());
        }
        QTRY_COMPARE(f.first->title(), expected);
        QTRY_COMPARE(f.screen->titleField()->text(), expected);
        QVERIFY(f.saved());
        if (proxy == u"unconfigured" || proxy == u"refused") {
            QCOMPARE(fake.chatRequests().size(), 0);
            return;
        }
        QCOMPARE(fake.chatRequests().size(), 1);
        // The request carries the text without its leading empty line and without the marker.
        // Taking out the marker leaves its line empty, hence the two line breaks after "Buy milk".
        // The heading keeps its mark here, unlike in the fallback title.
        const QJsonObject body = fake.lastChatBody();
        QCOMPARE(body.value(QStringLiteral("action")).toString(), QStringLiteral("generateTitle"));
        QCOMPARE(body.value(QStringLiteral("content")).toString(),
                 QStringLiteral("# Plan for Monday\nBuy milk\n\nWe agreed on Monday."));
        QCOMPARE(body.value(QStringLiteral("transcription")).toString(), QStringLiteral("We agreed on Monday."));
    }

    // A transcripts marker written in code is the code's text: the title is asked for with it, and the
    // transcription is what follows the marker outside.
    void aMarkerInCodeStaysTheNotesText()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"title":"Weekly sync"})"));
        // Taking the first marker found would cut inside the code, and the transcription would
        // begin with the closing fence and "Body" instead of "We agreed."
        const QString code = QStringLiteral("```\n<!-- TRANSCRIPTIONS -->\n```");
        Fixture f;
        f.first->setContent(code + QStringLiteral("\nBody\n<!-- TRANSCRIPTIONS -->\nWe agreed."));
        f.screen->setNote(f.first);
        f.clearTitle(true);
        QTRY_COMPARE(f.first->title(), QStringLiteral("Weekly sync"));
        const QJsonObject body = fake.lastChatBody();
        QCOMPARE(body.value(QStringLiteral("content")).toString(), code + QStringLiteral("\nBody\n\nWe agreed."));
        QCOMPARE(body.value(QStringLiteral("transcription")).toString(), QStringLiteral("We agreed."));
    }

    void answerGoesToTheNoteThatAsked_data()
    {
        QTest::addColumn<bool>("newScreen"); // the detail column makes a new screen for the other note
        QTest::newRow("same screen") << false;
        QTest::newRow("new screen") << true;
    }
    void answerGoesToTheNoteThatAsked()
    {
        QFETCH(bool, newScreen);
        FakeAiProxy fake;
        // The delay has to outlast the switch to the other note, or the placeholder would already
        // be replaced when it is compared.
        fake.answerChat(HttpReply::json(200, R"({"title":"Weekly sync"})").withDelay(std::chrono::milliseconds(200)));
        Fixture f;
        f.screen->setNote(f.first);
        f.clearTitle(true);
        if (newScreen)
            f.reopen(f.second);
        else
            f.screen->setNote(f.second);
        // The placeholder waits for the answer; the first line does not take its place meanwhile.
        QCOMPARE(f.first->title(), NoteTitleGenerator::generatingTitle());
        // The answer belongs to the note that asked, not to the one on screen, so the second note
        // and the field showing it must stay as they are.
        QTRY_COMPARE(f.first->title(), QStringLiteral("Weekly sync"));
        QCOMPARE(f.second->title(), QStringLiteral("Second"));
        QCOMPARE(f.screen->titleField()->text(), QStringLiteral("Second"));
        QVERIFY(f.saved());
        // Shown again, the note has its title.
        f.reopen(f.first);
        QCOMPARE(f.screen->titleField()->text(), QStringLiteral("Weekly sync"));
    }

    void answerForADeletedNoteIsDropped()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"title":"Weekly sync"})").withDelay(std::chrono::milliseconds(100)));
        Fixture f;
        f.screen->setNote(f.first);
        f.clearTitle(true);
        f.screen->setNote(f.second);
        f.context()->remove(f.first);
        f.context()->save();
        // The request must have reached the proxy, or the test would say nothing about an answer
        // that comes after the deletion.
        QVERIFY(fake.waitForRequests(1));
        QTRY_VERIFY(!f.screen->titleGenerator()->isGenerating(f.first));
        QCOMPARE(f.second->title(), QStringLiteral("Second"));
        QVERIFY(f.saved());
    }

    void titleTypedWhileWaitingStays()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"title":"Weekly sync"})").withDelay(std::chrono::milliseconds(100)));
        Fixture f;
        f.screen->setNote(f.first);
        f.clearTitle(true);
        QLineEdit *field = f.screen->titleField();
        // The typed text replaces the placeholder and reaches the note without Return, so "Mine"
        // is in the note while the answer is still held back.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Mine"));
        QCOMPARE(f.first->title(), QStringLiteral("Mine"));
        QVERIFY(fake.waitForRequests(1));
        QTRY_VERIFY(!f.screen->titleGenerator()->isGenerating(f.first));
        QCOMPARE(f.first->title(), QStringLiteral("Mine"));
        QCOMPARE(field->text(), QStringLiteral("Mine"));
    }

    // Emptied twice: the newer request names the note, whichever answers last.
    void newerRequestWins()
    {
        FakeAiProxy fake;
        // The one-time reply serves the first request and takes 300 ms; later requests get the
        // general reply after 50 ms. So the older answer is the last to arrive.
        fake.server().once("POST", QString::fromLatin1(FakeAiProxy::ChatPath),
                           HttpReply::json(200, R"({"title":"Older"})").withDelay(std::chrono::milliseconds(300)));
        fake.answerChat(HttpReply::json(200, R"({"title":"Newer"})").withDelay(std::chrono::milliseconds(50)));
        Fixture f;
        f.screen->setNote(f.first);
        f.clearTitle(true);
        // The first request must have taken the one-time reply before the second is sent, or the
        // two could swap answers.
        QVERIFY(fake.waitForRequests(1));
        f.first->setTitle(QString());
        f.screen->titleGenerator()->commitTitle(f.first);
        QTRY_COMPARE(f.first->title(), QStringLiteral("Newer"));
        QTRY_VERIFY(!f.screen->titleGenerator()->isGenerating(f.first));
        // Compared again once the generator has stopped waiting for the note, to catch a title
        // overwritten in between.
        QCOMPARE(f.first->title(), QStringLiteral("Newer"));
    }

    void noteWithoutTextIsUntitledAtOnce()
    {
        FakeAiProxy fake;
        Fixture f;
        // Only blanks stand before and after the marker, so there is nothing to send and no first
        // line to fall back on.
        f.first->setContent(QStringLiteral("  \n<!-- TRANSCRIPTIONS -->\n "));
        f.screen->setNote(f.first);
        f.clearTitle(true);
        QCOMPARE(f.first->title(), NoteTitleGenerator::untitled());
        QVERIFY(f.saved());
        // Every request of the application's AI gateway has ended.
        QVERIFY(requestsEnded(GeminiService::shared()));
        QCOMPARE(fake.chatRequests().size(), 0);
    }

    // A screen going away leaves the request waiting; the placeholder still
    // never stays behind: the application's work ending (as at quit) gives
    // waiting notes their first line and saves them.
    void waitingNoteGetsItsFirstLineWhenTheWorkEnds()
    {
        FakeAiProxy fake;
        // The request stays open, so the title can only come from the end of the work, not from an
        // answer.
        fake.answerChat(HttpReply::noAnswer());
        Fixture f;
        // A registry of its own can be destroyed while the context and the note live on, which
        // they must, since its end still writes to them.
        auto work = std::make_unique<NoteWorkRegistry>(f.context(), &f.m_appState);
        f.first->setTitle(QString());
        work->titles()->commitTitle(f.first);
        QVERIFY(fake.waitForRequests(1));
        f.reopen(f.second);
        QCOMPARE(f.first->title(), NoteTitleGenerator::generatingTitle());
        work.reset();
        // No waiting here: the title has to be set by the time the registry's destructor returns.
        QCOMPARE(f.first->title(), QStringLiteral("Plan for Monday"));
        QVERIFY(f.saved());
    }

    void fallbackTitle_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // The two empty lines are skipped, then the marks, the tab and the trailing blanks are
        // dropped.
        QTest::newRow("heading loses its marks") << "\n\n## \tRoadmap  \nmore"
                                                 << "Roadmap";
        QTest::newRow("long line cut to 50") << QString(60, u'a') << QString(50, u'a');
        QTest::newRow("marks only: empty, later lines not tried") << "# ##  \nSecond line"
                                                                  << "";
        QTest::newRow("inner marks go too") << "C# and F#"
                                            << "C and F";
        // Without a line that has text the result is "Untitled", whereas a line of marks alone, as
        // above, counts as the first line and gives an empty title.
        QTest::newRow("blank lines only") << " \n\t\n"
                                          << "Untitled";
    }

    void fallbackTitle()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QCOMPARE(NoteTitleGenerator::fallbackTitle(content), expected);
    }
};

// The note screen is made of widgets, so the tests need a full QApplication.
QTEST_MAIN(NoteTitleTest)
#include "tst_notetitle.moc"
