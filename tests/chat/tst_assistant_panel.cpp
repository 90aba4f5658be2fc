#include "ChatFixture.h"
#include "FakeEmailOpener.h"
#include "ManualGateway.h"
#include "chat/ChatEngine.h"
#include "chat/ToolExecutor.h"
#include "chat/widgets/AssistantPanel.h"
#include "chat/widgets/ChatBubble.h"
#include "chat/widgets/ChatMessageList.h"
#include "chat/widgets/MarkdownReplyView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPromise>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

struct Panel
{
    Panel() : engine(fixture.context(), &fixture.state, {&gateway, nullptr, &email, nullptr}), panel(&engine)
    {
        panel.resize(420, 600);
        panel.show();
    }
    // An unanswered request ends while the engine that waits for it is still there.
    ~Panel() { gateway.promise.reset(); }

    void ask(const QString &text)
    {
        panel.input()->setText(text);
        panel.sendInput();
    }

    ChatFixture fixture;
    ManualGateway gateway;
    FakeEmailOpener email;
    ChatEngine engine;
    AssistantPanel panel;
};

} // namespace

class AssistantPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadingRowKeepsOneTimer()
    {
        Panel p;
        ChatMessageList *list = p.panel.messageList();
        for (int round = 0; round < 3; ++round) {
            p.ask(QString("question %1").arg(round));
            QVERIFY(list->isLoadingShown());
            QVERIFY(list->loadingTimer()->isActive());
            p.gateway.answer("answer");
            QVERIFY(QTest::qWaitFor([&] { return !list->isLoadingShown(); }));
            QVERIFY(!list->loadingTimer()->isActive());
        }
        QCOMPARE(list->findChildren<QTimer *>().size(), 1);
        p.ask("one more");
        p.panel.hide();
        QVERIFY(!list->loadingTimer()->isActive());
        p.panel.show();
        QVERIFY(list->loadingTimer()->isActive());
        p.engine.stop();
        QVERIFY(!list->isLoadingShown());
    }

    void bubblesFollowTheConversation()
    {
        Panel p;
        p.ask("Hello");
        QCOMPARE(p.panel.input()->text(), QString());
        p.gateway.answer("# Title\n\n- one\n- two\n\n```\ncode\n```\n\n<b>raw</b>");
        QVERIFY(QTest::qWaitFor([&] { return p.panel.messageList()->bubbles().size() == 2; }));
        const QList<ChatBubble *> bubbles = p.panel.messageList()->bubbles();
        QVERIFY(bubbles.at(0)->isUser());
        QVERIFY(!bubbles.at(1)->isUser());
        const MarkdownReplyView *view = bubbles.at(1)->findChild<MarkdownReplyView *>();
        QVERIFY(view);
        const QString shown = view->toPlainText();
        QVERIFY(shown.contains("Title"));
        QVERIFY(!shown.contains("# Title"));
        QVERIFY(shown.contains("code"));
        QVERIFY2(shown.contains("<b>raw</b>"), qPrintable(shown)); // HTML is shown as text, never read
        p.ask("Again");
        p.gateway.answer("ok");
        QVERIFY(QTest::qWaitFor([&] { return p.panel.messageList()->bubbles().size() == 4; }));
        QCOMPARE(p.panel.messageList()->bubbles().at(1), bubbles.at(1)); // made once
    }

    void copyPutsRtfAndMarkdown()
    {
        Panel p;
        p.ask("Hi");
        const QString markdown = "**Bold** and `code`";
        p.gateway.answer(markdown);
        QVERIFY(QTest::qWaitFor([&] { return p.panel.messageList()->bubbles().size() == 2; }));
        p.panel.messageList()->bubbles().at(1)->copyReply();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), markdown);
        const QByteArray rtf = data->data("text/rtf");
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("{\\f0\\fs28\\b Bold}{\\f0\\fs28  and `code`}"));
    }

    void linksOpenOnlyForWebAndMail_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << QUrl("https://example.com") << true;
        QTest::newRow("http") << QUrl("http://example.com") << true;
        QTest::newRow("mailto") << QUrl("mailto:a@b.co") << true;
        QTest::newRow("file") << QUrl("file:///etc/passwd") << false;
        QTest::newRow("script") << QUrl("javascript:alert(1)") << false;
        QTest::newRow("custom") << QUrl("quillet://note/1") << false;
    }
    void linksOpenOnlyForWebAndMail()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, openable);
        QCOMPARE(MarkdownReplyView::isOpenable(url), openable);
    }

    void deletionAsksTheUser()
    {
        Panel p;
        p.fixture.note("Victim");
        QString askedFor;
        p.panel.setDeletionConfirmer([&askedFor](QWidget *, const QString &title) {
            askedFor = title;
            return true;
        });
        QStringList results;
        p.engine.executor().execute("delete_note", QHash<QString, QString>{{"title", "victim"}}, results);
        QVERIFY(QTest::qWaitFor([&] { return !askedFor.isEmpty(); }));
        QCOMPARE(askedFor, "Victim");
        QCOMPARE(p.fixture.workspace.notes().size(), 0);
    }
};

QTEST_MAIN(AssistantPanelTest)
#include "tst_assistant_panel.moc"
