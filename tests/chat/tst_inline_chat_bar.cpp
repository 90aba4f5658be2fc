#include "PanelFixture.h"
#include "chat/LiveTranscriptModel.h"
#include "chat/widgets/ChatHeader.h"
#include "chat/widgets/ChatHistoryList.h"
#include "chat/widgets/InlineChatBar.h"
#include "chat/widgets/InputBar.h"
#include "chat/widgets/LiveWaveformView.h"
#include "chat/widgets/TranscriptionTab.h"
#include "chat/widgets/VoicePulseButton.h"
#include "model/ChatSession.h"
#include "shell/widgets/HoverTooltip.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using Mode = AssistantPanelState::ViewMode;
using Status = VoiceConversation::Status;

namespace {

struct Bar : PanelFixture
{
    Bar() : bar(&state) { bar.resize(700, 80); }
    void show()
    {
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
    }
    InlineChatBar bar;
};

ConversationTurn turn(int id, const QString &text, bool live)
{
    ConversationTurn t;
    t.id = id;
    t.speaker = id % 2 ? QStringLiteral("Other") : qtTrId("speaker.you");
    t.text = text;
    t.isLive = live;
    t.timestamp = Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(10, 0, id)));
    return t;
}

} // namespace

class InlineChatBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trailingControlShows_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<bool>("sendEnabled");
        QTest::newRow("nothing") << ""
                                 << "startVoice" << true;
        QTest::newRow("typed") << "typed"
                               << "send" << true;
        QTest::newRow("loading") << "loading"
                                 << "stopGeneration" << true;
        QTest::newRow("voice") << "voice"
                               << "muteVoice" << true;
        QTest::newRow("recording") << "recording"
                                   << "send" << false;
    }
    void trailingControlShows()
    {
        QFETCH(QString, situation);
        QFETCH(QString, visible);
        QFETCH(bool, sendEnabled);
        Bar b;
        b.show();
        InputBar *input = b.bar.inputBar();
        if (situation == u"typed")
            QTest::keyClicks(input->field(), QStringLiteral("hi"));
        else if (situation == u"loading")
            QVERIFY(b.state.sendMessage(QStringLiteral("question")));
        else if (situation == u"voice")
            b.voice.setStatus(Status::Listening);
        else if (situation == u"recording")
            b.recorder.setRecording(true);
        for (QToolButton *button : {input->stopButton(), input->sendButton(), input->micButton(), input->muteButton()})
            QCOMPARE(button->isVisible(), button->objectName() == visible);
        QCOMPARE(input->endVoiceButton()->isVisible(), visible == u"muteVoice");
        QCOMPARE(input->sendButton()->isEnabled(), sendEnabled);
        QCOMPARE(input->waveform()->isVisible(), situation == u"recording");
        QCOMPARE(input->stopRecordingButton()->isVisible(), situation == u"recording");
    }

    // The panel's buttons carry Quillet's hover bubble, not Qt's plain tooltip.
    void buttonsCarryTheHoverTooltip()
    {
        Bar b;
        b.show();
        InputBar *input = b.bar.inputBar();
        const auto tip = [](const QWidget *button) {
            if (!button->toolTip().isEmpty())
                return QStringLiteral("(a plain tooltip)");
            const HoverTooltip *tooltip = HoverTooltip::of(button);
            return tooltip && tooltip->isEnabled() ? tooltip->text() : QString();
        };
        QCOMPARE(tip(input->micButton()), qtTrId("chat.startVoice"));
        QCOMPARE(tip(input->recordButton()), qtTrId("chat.startTranscription"));
        QCOMPARE(tip(input->stopButton()), qtTrId("chat.stopGeneration"));
        QCOMPARE(tip(input->endVoiceButton()), qtTrId("chat.stopVoice"));
        QCOMPARE(tip(input->muteButton()), qtTrId("chat.voice.mute"));
        QCOMPARE(tip(b.bar.findChild<QToolButton *>(QStringLiteral("newConversation"))),
                 qtTrId("chat.newConversation"));
        QCOMPARE(tip(b.bar.findChild<QToolButton *>(QStringLiteral("transcriptionSettings"))),
                 qtTrId("transcription.settings"));
        QCOMPARE(tip(b.bar.findChild<QToolButton *>(QStringLiteral("copyTranscript"))), qtTrId("transcription.copy"));
        // While recording the record button shows none.
        b.recorder.setRecording(true);
        QCOMPARE(tip(input->recordButton()), QString());
    }

    void returnSendsAndShiftReturnBreaksTheLine()
    {
        Bar b;
        b.show();
        QPlainTextEdit *field = b.bar.inputBar()->field();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("first"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, QStringLiteral("second"));
        QCOMPARE(b.state.inputText(), QStringLiteral("first\nsecond"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->toPlainText(), QString());
        QCOMPARE(b.gateway.requests, 1);
        QCOMPARE(b.state.viewMode(), Mode::ChatHistory);
        QTRY_VERIFY(b.bar.openPanel()->isVisible());
        // A second Return while the reply runs sends nothing.
        QTest::keyClicks(field, QStringLiteral("again"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(b.gateway.requests, 1);
        QCOMPARE(field->toPlainText(), QStringLiteral("again"));
    }

    void theFieldGrowsToThreeLines()
    {
        Bar b;
        b.show();
        QPlainTextEdit *field = b.bar.inputBar()->field();
        const int one = field->height();
        b.state.setInputText(QStringLiteral("a\nb"));
        const int two = field->height();
        b.state.setInputText(QStringLiteral("a\nb\nc\nd\ne"));
        const int many = field->height();
        QVERIFY(two > one);
        QVERIFY(many > two);
        b.state.setInputText(QStringLiteral("a\nb\nc"));
        QCOMPARE(field->height(), many);
    }

    void collapseHidesTheOpenPanel()
    {
        Bar b;
        b.show();
        b.state.setViewMode(Mode::ChatHistory);
        QTRY_VERIFY(b.bar.openPanel()->isVisible());
        b.state.minimizePanel();
        QTRY_VERIFY(!b.bar.openPanel()->isVisible());
    }

    void history_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
    }
    void history()
    {
        QFETCH(int, sessions);
        Bar b;
        for (int i = 0; i < sessions; ++i) {
            auto *session = new ChatSession(i == 1 ? QString() : QStringLiteral("S%1").arg(i));
            session->setUpdatedAt(Date::fromDateTime(QDateTime(QDate(2026, 12, 10), QTime(9, i))));
            b.fixture.context()->insert(session);
        }
        b.show();
        ChatHistoryList *list = b.bar.chatHeader()->historyList();
        list->reload();
        QCOMPARE(list->rowCount(), sessions);
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("noHistory"))->isVisibleTo(list), sessions == 0);
        // A divider under every row but the last.
        int dividers = 0;
        for (QFrame *frame : list->findChildren<QFrame *>()) {
            if (frame->frameShape() == QFrame::HLine)
                ++dividers;
        }
        QCOMPARE(dividers, 1 + std::max(0, sessions - 1));
        if (sessions) {
            QStringList titles;
            for (QLabel *title : list->findChildren<QLabel *>(QStringLiteral("historyTitle")))
                titles.append(title->text());
            QCOMPARE(titles, (QStringList{QStringLiteral("S2"), qtTrId("chat.newChat"), QStringLiteral("S0")}));
        }
    }

    void transcriptRowsUpdateOneByOne()
    {
        Bar b;
        b.show();
        b.recorder.setRecording(true);
        b.state.setViewMode(Mode::Transcription);
        LiveTranscriptModel *model = b.bar.transcriptionTab()->model();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        b.recorder.setTurns({turn(0, QStringLiteral("Hola"), false), turn(1, QStringLiteral("Bue"), true)});
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(inserted.size(), 1);
        b.recorder.setTurns({turn(0, QStringLiteral("Hola"), false), turn(1, QStringLiteral("Buenas"), true)});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(model->index(1).data().toString(), QStringLiteral("Buenas"));
        QCOMPARE(model->index(0).data(LiveTranscriptModel::IsUserRole).toBool(), true);
        QCOMPARE(reset.size(), 0);
        b.recorder.setTurns({});
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(b.bar.findChild<QLabel *>(QStringLiteral("waitingForAudio"))->isVisible());
    }

    void theTranscriptFollowsUnlessScrolledUp()
    {
        Bar b;
        b.state.setPanelHeight(180);
        b.show();
        b.recorder.setRecording(true);
        b.state.setViewMode(Mode::Transcription);
        QList<ConversationTurn> turns;
        for (int i = 0; i < 40; ++i)
            turns.append(turn(i, QStringLiteral("Turn number %1 with some words").arg(i), false));
        b.recorder.setTurns(turns);
        QScrollBar *bar = b.bar.transcriptionTab()->transcriptView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        bar->setValue(0); // the user reads from the top
        QVERIFY(!b.state.transcriptShouldAutoScroll());
        turns.append(turn(40, QStringLiteral("new"), true));
        b.recorder.setTurns(turns);
        QTest::qWait(50);
        QCOMPARE(bar->value(), 0);
        bar->setValue(bar->maximum());
        QVERIFY(b.state.transcriptShouldAutoScroll());
        turns.append(turn(41, QStringLiteral("newer"), true));
        b.recorder.setTurns(turns);
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    void theWaveformRepaintsAtMostThirtyTimesASecond()
    {
        LiveWaveformView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int before = view.repaintCount();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200) {
            view.setLevels(float(clock.elapsed() % 10) / 10, 0.5F);
            QCoreApplication::processEvents();
        }
        QTest::qWait(50);
        const int repaints = view.repaintCount() - before;
        QVERIFY2(repaints >= 1 && repaints <= 9, qPrintable(QString::number(repaints)));
    }

    void aPendingRecordingStartsOnceWhenShown()
    {
        Bar b;
        b.fixture.state.setPendingAutoTranscription(true);
        b.show();
        b.runQueue();
        QCOMPARE(b.recorder.starts.size(), 1);
        QVERIFY(!b.fixture.state.pendingAutoTranscription());
        QTRY_VERIFY(b.bar.transcriptionTab()->isVisible());
    }
};

QTEST_MAIN(InlineChatBarTest)
#include "tst_inline_chat_bar.moc"
