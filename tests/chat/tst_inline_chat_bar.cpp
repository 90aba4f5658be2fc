#include "FakeAiProxy.h"
#include "KeyTyping.h"
#include "PanelFixture.h"
#include "ai/GeminiService.h"
#include "chat/LiveTranscriptModel.h"
#include "chat/ToolExecutor.h"
#include "chat/widgets/ChatBubble.h"
#include "chat/widgets/ChatHeader.h"
#include "chat/widgets/ChatHistoryList.h"
#include "chat/widgets/ChatMessageList.h"
#include "chat/widgets/InlineChatBar.h"
#include "chat/widgets/InlineLoadingView.h"
#include "chat/widgets/InputBar.h"
#include "chat/widgets/LiveWaveformView.h"
#include "chat/widgets/MarkdownReplyView.h"
#include "chat/widgets/QuickActionChip.h"
#include "chat/widgets/TranscriptionTab.h"
#include "chat/widgets/VoicePulseButton.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/Translations.h"
#include "platform/style/NamedColors.h"
#include "shell/widgets/HoverTooltip.h"
#include "shell/widgets/NoticeStrip.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using Mode = AssistantPanelState::ViewMode;
using Status = VoiceConversation::Status;
// Ends some slow work of the panel's with something to tell.
using RaiseNotice = std::function<void(AssistantPanelState &)>;
Q_DECLARE_METATYPE(RaiseNotice)

namespace {

struct Bar : PanelFixture
{
    // Docked as in the window: at the foot of a column with room above it.
    explicit Bar(ChatGateway *chat = nullptr) : PanelFixture(chat), bar(&state, &column)
    {
        auto *layout = new QVBoxLayout(&column);
        layout->addStretch(1);
        layout->addWidget(&bar);
        column.resize(700, 900);
    }
    void show()
    {
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column, TestWaits::untilDoneMs()));
    }
    // A stored conversation of the given messages (user and assistant in turn), opened in the panel.
    void openConversation(const QStringList &texts)
    {
        auto *session = new ChatSession(QStringLiteral("Talk"));
        fixture.context()->insert(session);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            auto *message =
                new ChatMessage(texts.at(i), i % 2 ? MessageRole::Assistant : MessageRole::User, session->id());
            message->setCreatedAt(Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, 0)).addSecs(i)));
            fixture.context()->insert(message);
        }
        state.selectSession(session);
    }
    QList<ChatBubble *> bubbles() const { return bar.messageList()->bubbles(); }
    QWidget column;
    InlineChatBar bar;

    void send(const QString &text)
    {
        QPlainTextEdit *field = bar.inputBar()->field();
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

// The gateway the application uses, on a proxy of the test's own (see FakeAiProxy).
struct ProxyGateway
{
    ProxyGateway()
        : preferences(home.filePath(QStringLiteral("proxy.conf"))), settings(preferences), analytics(preferences),
          service(settings, analytics), real(service)
    {
    }
    FakeAiProxy proxy;
    QTemporaryDir home;
    Preferences preferences;
    ServiceSettings settings;
    AnalyticsService analytics;
    GeminiService service;
    GeminiChatGateway real;
};

// The panel as the application builds it, talking to the proxy through the real gateway.
struct ProxyBar : ProxyGateway, Bar
{
    ProxyBar() : Bar(&real) {}
};

QStringList blockTexts(const QTextDocument *document)
{
    QStringList texts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

QTextCharFormat formatAt(const QTextDocument *document, int blockNumber, int offset = 0)
{
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (offset < fragment.length())
            return fragment.charFormat();
        offset -= fragment.length();
    }
    return {};
}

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

// A recording of count finished turns, shown in the transcription tab of a 180-high panel.
QList<ConversationTurn> recordTurns(Bar &b, int count)
{
    b.state.setPanelHeight(180);
    b.show();
    b.recorder.setRecording(true);
    b.state.setViewMode(Mode::Transcription);
    QList<ConversationTurn> turns;
    for (int i = 0; i < count; ++i)
        turns.append(turn(i, QStringLiteral("Turn number %1 with some words").arg(i), false));
    b.recorder.setTurns(turns);
    return turns;
}

} // namespace

class InlineChatBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QStringLiteral("en_US")))); }

    // --- Messages

    void aReplyIsDrawnLineByLine()
    {
        Bar b;
        b.show();
        b.state.setViewMode(Mode::ChatHistory);
        b.openConversation({QStringLiteral("Please **list** <b>them</b>"),
                            QStringLiteral("Line one\nLine two\n\n#### x\n# Title\n- item\n12) twelfth\n"
                                           "```swift\nlet a = 1\n\n```\n[site](https://example.com) and `code`")});
        QTRY_COMPARE(b.bubbles().size(), 2);
        const QTextDocument *reply = b.bubbles().at(1)->textView()->document();
        const QStringList texts = blockTexts(reply);
        QCOMPARE(texts.size(), 8);
        QCOMPARE(texts.mid(0, 4), (QStringList{"Line one", "Line two", "#### x", "Title"}));
        QVERIFY2(texts.at(4).startsWith(u'\u2022') && texts.at(4).endsWith(QStringLiteral("item")),
                 qPrintable(texts.at(4)));
        QVERIFY2(texts.at(5).trimmed().startsWith(QStringLiteral("12)"))
                     && texts.at(5).endsWith(QStringLiteral("twelfth")),
                 qPrintable(texts.at(5)));
        QCOMPARE(texts.at(6), QStringLiteral("let a = 1") + QChar::LineSeparator);
        QCOMPARE(texts.at(7), QStringLiteral("site and code"));
        // Sizes and styles of the blocks.
        QCOMPARE(formatAt(reply, 0).font().pixelSize(), 14);
        QCOMPARE(formatAt(reply, 2).font().pixelSize(), 14); // four hashes are text
        QCOMPARE(formatAt(reply, 3).font().pixelSize(), 18);
        QVERIFY(formatAt(reply, 3).fontWeight() >= QFont::DemiBold);
        QCOMPARE(formatAt(reply, 6).font().pixelSize(), 12);
        QVERIFY(formatAt(reply, 7).isAnchor());
        QCOMPARE(formatAt(reply, 7).anchorHref(), QStringLiteral("https://example.com"));
        QVERIFY(formatAt(reply, 7, 9).fontFixedPitch());
        // The user's message goes through the same view; raw HTML stays text.
        const QTextDocument *question = b.bubbles().at(0)->textView()->document();
        QCOMPARE(question->toPlainText(), QStringLiteral("Please list <b>them</b>"));
        QVERIFY(formatAt(question, 0, 7).fontWeight() >= QFont::Bold);
        QVERIFY(formatAt(question, 0, 0).fontWeight() < QFont::Bold);
    }

    void bubblesKeepTheirPlaceAndPadding()
    {
        Bar b;
        b.show();
        b.state.setViewMode(Mode::ChatHistory);
        const QString longLine = QStringLiteral("word ").repeated(80).trimmed();
        b.openConversation({QStringLiteral("Hi"), longLine, longLine, QStringLiteral("Short")});
        QTRY_COMPARE(b.bubbles().size(), 4);
        QTRY_VERIFY(b.bubbles().at(0)->bubble()->width() > 0);
        QApplication::processEvents();
        ChatMessageList *list = b.bar.messageList();
        const int content = list->widget()->width();
        for (ChatBubble *row : b.bubbles()) {
            const QRect bubble(row->bubble()->mapTo(list->widget(), QPoint(0, 0)), row->bubble()->size());
            const QRect text(row->textView()->mapTo(row->bubble(), QPoint(0, 0)), row->textView()->size());
            QCOMPARE(text.topLeft(), QPoint(ChatBubble::kPaddingX, ChatBubble::kPaddingY));
            if (row->isUser()) {
                QCOMPARE(bubble.right(), content - 20 - 1);
                QVERIFY(bubble.left() >= 20 + ChatBubble::kOppositeSpace);
            } else {
                QCOMPARE(bubble.left(), 20);
                QVERIFY(bubble.right() <= content - 20 - ChatBubble::kOppositeSpace);
            }
        }
        // A long reply takes the whole width it may; a short message stays narrow.
        const QRect wide = b.bubbles().at(1)->bubble()->geometry();
        QVERIFY(wide.width() >= content - 40 - ChatBubble::kOppositeSpace - 12);
        QVERIFY(b.bubbles().at(3)->bubble()->width() < 200);
    }

    void theCopyButtonShowsItsCopiedState()
    {
        Bar b;
        b.show();
        b.state.setViewMode(Mode::ChatHistory);
        QTRY_COMPARE(b.bar.openPanel()->maximumHeight(), QWIDGETSIZE_MAX); // the panel has opened
        b.openConversation({QStringLiteral("Question"), QStringLiteral("# Answer\n- **one**")});
        QTRY_COMPARE(b.bubbles().size(), 2);
        QVERIFY(!b.bubbles().at(0)->copyButton()); // the user's own message has none
        ChatBubble *reply = b.bubbles().at(1);
        QToolButton *copy = reply->copyButton();
        QVERIFY(copy);
        QCOMPARE(copy->text(), QString());
        QVERIFY(!copy->icon().isNull());
        QCOMPARE(copy->toolTip(), QStringLiteral("Copy response"));
        QCOMPARE(copy->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("# Answer\n- **one**"));
        QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
        QVERIFY(reply->showsCopied());
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QTRY_VERIFY_WITH_TIMEOUT(!reply->showsCopied(), 5000);
        QCOMPARE(copy->text(), QString());
    }

    void theLoadingRowShowsWhileARepliesOrTheVoiceThinks()
    {
        Bar b;
        b.show();
        ChatMessageList *list = b.bar.messageList();
        InlineLoadingView *row = list->loadingRow();
        QVERIFY(!list->isLoadingShown());
        QVERIFY(b.state.sendMessage(QStringLiteral("question")));
        QTRY_VERIFY(row->isVisible());
        QCOMPARE(row->stepTimer().interval(), 300);
        QVERIFY(row->stepTimer().isActive());
        QCOMPARE(row->avatarRect().size(), QSize(24, 24));
        // The enlarged dot walks on.
        const int before = row->dotIndex();
        QTRY_VERIFY(row->dotIndex() != before);
        b.gateway.answer(QStringLiteral("answer"));
        QTRY_VERIFY(!list->isLoadingShown());
        QVERIFY(!row->stepTimer().isActive());
        // The voice model thinking shows it too, with no text request running.
        b.voice.setThinking(true);
        QVERIFY(list->isLoadingShown());
        b.voice.setThinking(false);
        QVERIFY(!list->isLoadingShown());
    }

    void theListFollowsNewMessagesButNotReloads()
    {
        Bar b;
        b.state.setPanelHeight(180);
        b.show();
        b.state.setViewMode(Mode::ChatHistory);
        QStringList texts;
        for (int i = 0; i < 16; ++i)
            texts.append(QStringLiteral("Message %1").arg(i));
        b.openConversation(texts);
        QScrollBar *bar = b.bar.messageList()->verticalScrollBar();
        // The last row's bottom edge meets the bottom of the view; only the list's end padding lies below.
        const auto atEnd = [bar] { return bar->value() > 0 && bar->maximum() - bar->value() <= 16; };
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_VERIFY(atEnd());
        ChatMessageList *list = b.bar.messageList();
        QTRY_VERIFY(!list->isScrolling());
        // The reader scrolls up; a reload with the same messages leaves the view where it is.
        bar->setValue(0);
        Q_EMIT b.state.conversationChanged();
        QTRY_VERIFY(!list->isScrolling());
        QCOMPARE(bar->value(), 0);
        // A new message brings the end (the loading row under it) into view.
        QVERIFY(b.state.sendMessage(QStringLiteral("one more")));
        QVERIFY(b.bar.messageList()->isLoadingShown());
        QTRY_VERIFY(atEnd());
    }

    // Each chip sends its prompt in the interface's language with the marker that has the answer applied to
    // the note; the conversation shows and keeps the prompt without it.
    void quickActionsSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("minutes") << "en_US" << 0 << "doc.text"
                                 << "Meeting minutes"
                                 << "Write meeting minutes based on the transcript";
        QTest::newRow("tasks") << "en_US" << 1 << "checklist"
                               << "What tasks?"
                               << "What tasks need to be done from what was discussed? Create the tasks in the note";
        QTest::newRow("minuta") << "es_ES" << 0 << "doc.text"
                                << "Minuta de reunión"
                                << "Genera una minuta de reunión basada en la transcripción";
        QTest::newRow("tareas") << "es_ES" << 1 << "checklist"
                                << "¿Qué tareas?"
                                << "¿Qué tareas hay que hacer según lo discutido? Crea las tareas en la nota";
    }
    void quickActionsSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(int, chip);
        QFETCH(QString, symbol);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        QVERIFY(Translations::install(QLocale(locale)));
        {
            Bar b;
            b.show();
            b.state.setViewMode(Mode::ChatHistory);
            const QList<QuickActionChip *> chips = b.bar.findChildren<QuickActionChip *>();
            QCOMPARE(chips.size(), 2);
            QCOMPARE(chips.at(chip)->symbolName(), symbol);
            QCOMPARE(chips.at(chip)->text(), title);
            QTest::mouseClick(chips.at(chip), Qt::LeftButton);
            QCOMPARE(b.gateway.lastRequest.userMessage, prompt + QStringLiteral(" [APPLY_TO_NOTE]"));
            const QList<ChatMessage *> messages = b.state.currentSessionMessages();
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first()->content(), prompt);
        }
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
    }

    void theConversationListOpensAboveItsButton()
    {
        Bar b;
        b.bar.move(200, 500);
        b.show();
        b.state.setViewMode(Mode::ChatHistory);
        QTRY_VERIFY(b.bar.chatHeader()->conversationButton()->isVisible());
        b.state.setShowSessionList(true);
        ChatHistoryList *list = b.bar.chatHeader()->historyList();
        QTRY_VERIFY(list->isVisible());
        QToolButton *button = b.bar.chatHeader()->conversationButton();
        const QPoint top = button->mapToGlobal(QPoint(0, 0));
        QVERIFY2(list->geometry().bottom() < top.y(),
                 qPrintable(QStringLiteral("%1 vs %2").arg(list->geometry().bottom()).arg(top.y())));
        QCOMPARE(list->width(), ChatHistoryList::kWidth);
        b.state.setShowSessionList(false);
        QVERIFY(!list->isVisible());
    }

    void waveformBars_data()
    {
        QTest::addColumn<float>("mic");
        QTest::addColumn<float>("system");
        QTest::addColumn<QList<double>>("shares");
        const QList<double> rest{0.15, 0.15, 0.15, 0.15, 0.15};
        const QList<double> full{0.5, 0.75, 1.0, 0.8, 0.55};
        QTest::newRow("silence") << 0.0F << 0.0F << rest;
        QTest::newRow("negative counts as silence") << -5.0F << 0.0F << rest;
        QTest::newRow("loud microphone") << 3.6F << 0.0F << full;
        QTest::newRow("loud computer") << 0.0F << 40.0F << full;
        QTest::newRow("over 100") << 250.0F << 0.0F << full;
    }
    void waveformBars()
    {
        QFETCH(float, mic);
        QFETCH(float, system);
        QFETCH(QList<double>, shares);
        const double loudness = LiveWaveformView::loudness(mic, system);
        for (int i = 0; i < LiveWaveformView::kBars; ++i)
            QVERIFY2(qAbs(LiveWaveformView::barShare(i, loudness) - shares.at(i)) < 1e-3,
                     qPrintable(QString::number(i)));
        // Half-way: the louder source drives the bars.
        QVERIFY(qAbs(LiveWaveformView::loudness(1.0F, 0.5F) - 3 * std::pow(0.01, 0.33)) < 1e-6);
    }

    void thePulseButton()
    {
        QCOMPARE(VoicePulseButton::intensity(0), 0.0);
        QCOMPARE(VoicePulseButton::intensity(-4), 0.0);
        QVERIFY(VoicePulseButton::intensity(30) < 1.0);
        QCOMPARE(VoicePulseButton::intensity(36.1), 1.0);
        QWidget host;
        host.resize(120, 80);
        auto *button = new VoicePulseButton(&host);
        button->setRingHost(&host);
        button->move(45, 25);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, TestWaits::untilDoneMs()));
        button->setState(80, false, false);
        QTRY_COMPARE(button->coreScale(), 1.12);
        QCOMPARE(button->tint(), NamedColors::color(NamedColor::SystemGreen));
        button->setState(0, true, true);
        QTRY_COMPARE(button->coreScale(), 1.0);
        QCOMPARE(button->tint(), NamedColors::color(NamedColor::SystemBlue));
        QVERIFY(button->isConnecting());
        // The rings: at rest before their delay, then outward to 1 + 0.5 × (1 + f) as they fade.
        const VoicePulseButton::Ring rest = button->ring(1, 500);
        QCOMPARE(rest.scale, 0.7);
        QCOMPARE(rest.opacity, 0.6);
        button->setState(100, false, false);
        const VoicePulseButton::Ring late = button->ring(0, VoicePulseButton::kRingPeriodMs - 1);
        QVERIFY(qAbs(late.scale - 2.0) < 0.01);
        QVERIFY(late.opacity < 0.01);
        const VoicePulseButton::Ring second = button->ring(1, VoicePulseButton::kRingDelayMs);
        QCOMPARE(second.scale, 0.7);
        QCOMPARE(second.opacity, 0.6);
    }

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
        QList<ConversationTurn> turns = recordTurns(b, 40);
        QScrollBar *bar = b.bar.transcriptionTab()->transcriptView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        bar->setValue(0); // the user reads from the top
        QVERIFY(!b.state.transcriptShouldAutoScroll());
        turns.append(turn(40, QStringLiteral("new"), true));
        const int end = bar->maximum();
        b.recorder.setTurns(turns);
        // The new line is laid out (the end moves) and what that asked of the tab has run: nothing follows it.
        QTRY_VERIFY(bar->maximum() > end);
        TranscriptionTab *tab = b.bar.transcriptionTab();
        QCoreApplication::sendPostedEvents(tab, QEvent::MetaCall);
        QCOMPARE(tab->followAnimation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(bar->value(), 0);
        bar->setValue(bar->maximum());
        QVERIFY(b.state.transcriptShouldAutoScroll());
        turns.append(turn(41, QStringLiteral("newer"), true));
        b.recorder.setTurns(turns);
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    // A new line is brought into view by a 0.15 s ease-out scroll that passes
    // through the places between, not by a jump; the scroll's own positions
    // never stop the following.
    void theTranscriptGlidesToItsNewestLine()
    {
        Bar b;
        QList<ConversationTurn> turns = recordTurns(b, 30);
        TranscriptionTab *tab = b.bar.transcriptionTab();
        QScrollBar *bar = tab->transcriptView()->verticalScrollBar();
        QPropertyAnimation *follow = tab->followAnimation();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QTRY_COMPARE(follow->state(), QAbstractAnimation::Stopped);

        QCOMPARE(follow->duration(), 150);
        const QEasingCurve curve = follow->easingCurve();
        QCOMPARE(curve.valueForProgress(0), 0.0);
        QCOMPARE(curve.valueForProgress(1), 1.0);
        double last = 0;
        for (int step = 1; step < 10; ++step) {
            const double progress = step / 10.0;
            const double value = curve.valueForProgress(progress);
            QVERIFY2(value > progress && value > last, qPrintable(QString::number(progress))); // eases out
            last = value;
        }
        QVERIFY(curve.valueForProgress(0.5) > 0.6 && curve.valueForProgress(0.5) < 0.75);

        const int start = bar->value();
        QList<int> positions;
        connect(bar, &QScrollBar::valueChanged, bar, [&positions](int value) { positions.append(value); });
        QSignalSpy finished(follow, &QAbstractAnimation::finished);
        for (int i = 30; i < 36; ++i)
            turns.append(turn(i, QStringLiteral("A new line of the meeting, number %1").arg(i), true));
        b.recorder.setTurns(turns);
        QVERIFY(TestWaits::another(finished));
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(follow->endValue().toInt(), bar->maximum());
        QVERIFY(b.state.transcriptShouldAutoScroll());
        QList<int> between;
        for (int value : std::as_const(positions)) {
            if (value > start && value < bar->maximum())
                between.append(value);
        }
        QVERIFY2(!between.isEmpty(), "the list jumped to its end");
        QVERIFY(std::is_sorted(between.cbegin(), between.cend()));
    }

    void theWaveformRepaintsAtMostThirtyTimesASecond()
    {
        LiveWaveformView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()));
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

    // A send that fails at once (no proxy set, a proxy that refuses or answers 500 straight away) ends the
    // reply with the error in the conversation, and the window goes on working: the failed future is
    // never released inside its own continuation.
    void aFailingProxyAnswersWithItsError_data()
    {
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("reply");
        // Nothing is sent: the answer says that no AI service is set up and where (%1: the settings file).
        QTest::newRow("not configured")
            << "unconfigured"
            << QStringLiteral("⚠️ No AI service is set up. Set its address and key as services/AI_PROXY_URL and "
                              "services/AI_PROXY_KEY in %1, or with the environment variables QUILLET_AI_PROXY_URL "
                              "and QUILLET_AI_PROXY_KEY, which win over the file.");
        QTest::newRow("connection refused") << "refused" << QStringLiteral("⚠️ ");
        QTest::newRow("status 500 at once") << "500" << QStringLiteral("⚠️ ");
    }
    void aFailingProxyAnswersWithItsError()
    {
        QFETCH(QString, proxy);
        QFETCH(QString, reply);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ProxyBar b;
        if (proxy == u"unconfigured") {
            qputenv("QUILLET_AI_PROXY_URL", "");
            reply = reply.arg(QDir::toNativeSeparators(b.preferences.fileName()));
        } else if (proxy == u"refused")
            b.proxy.refuseConnections();
        else
            b.proxy.answerChat(HttpReply::json(500, R"({"error":"boom"})"));
        b.show();
        for (int round = 1; round <= 2; ++round) {
            b.send(QStringLiteral("hello %1").arg(round));
            QTRY_VERIFY(!b.engine.isLoading());
            QTRY_COMPARE(b.bubbles().size(), 2 * round);
            ChatBubble *answer = b.bubbles().constLast();
            QVERIFY(!answer->isUser());
            const QString shown = answer->message()->content();
            // The exact text where the error has one; otherwise the warning sign and the error's own words.
            QVERIFY2(proxy == u"unconfigured" ? shown == reply : shown.startsWith(reply) && shown.size() > reply.size(),
                     qPrintable(shown));
            QVERIFY(!b.bar.messageList()->isLoadingShown());
            QVERIFY(b.bar.inputBar()->field()->toPlainText().isEmpty());
        }
        QCOMPARE(b.proxy.chatRequests().size(), proxy == u"500" ? 2 : 0);
        // The event loop still runs and the panel still paints.
        bool ticked = false;
        QTimer::singleShot(0, &b.bar, [&ticked] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(!b.bar.grab().isNull());
    }

    // The conversation shows in the live panel's bubbles, one per message, each made once.
    void theConversationShowsInBubbles()
    {
        Bar b;
        b.show();
        b.send(QStringLiteral("Hello"));
        QTRY_VERIFY(b.bar.messageList()->isLoadingShown());
        b.gateway.answer(QStringLiteral("# Title\n\n- one\n- two\n\n<b>raw</b>"));
        QTRY_COMPARE(b.bubbles().size(), 2);
        QVERIFY(!b.bar.messageList()->isLoadingShown());
        const QList<ChatBubble *> first = b.bubbles();
        QVERIFY(first.at(0)->isUser());
        QCOMPARE(first.at(0)->message()->content(), QStringLiteral("Hello"));
        QVERIFY(!first.at(1)->isUser());
        QVERIFY(first.at(1)->findChild<MarkdownReplyView *>());
        b.send(QStringLiteral("Again"));
        b.gateway.answer(QStringLiteral("ok"));
        QTRY_COMPARE(b.bubbles().size(), 4);
        QCOMPARE(b.bubbles().at(1), first.at(1));
    }

    void copyPutsRtfAndMarkdown()
    {
        Bar b;
        b.show();
        b.send(QStringLiteral("Hi"));
        const QString markdown = QStringLiteral("**Bold** and `code`");
        b.gateway.answer(markdown);
        QTRY_COMPARE(b.bubbles().size(), 2);
        b.bubbles().at(1)->copyReply();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), markdown);
        const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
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

    // The assistant's delete_note asks the user in the panel's alert; only the confirmation deletes.
    void deletionAsksTheUser_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deletionAsksTheUser()
    {
        QFETCH(bool, confirm);
        Bar b;
        b.show();
        b.fixture.note(QStringLiteral("Victim"));
        QStringList results;
        b.engine.executor().execute(QStringLiteral("delete_note"), QHash<QString, QString>{{"title", "victim"}},
                                    results);
        QTRY_VERIFY(b.bar.alert());
        QMessageBox *alert = b.bar.alert();
        QCOMPARE(alert->objectName(), QStringLiteral("deleteNotesAlert"));
        QCOMPARE(b.fixture.workspace.notes().size(), 1); // nothing deleted before the answer
        auto *button = alert->findChild<QAbstractButton *>(confirm ? QStringLiteral("confirmDelete")
                                                                   : QStringLiteral("cancelDelete"));
        QVERIFY(button);
        button->click();
        QTRY_COMPARE(b.fixture.workspace.notes().size(), confirm ? 0 : 1);
        QVERIFY(!b.state.hasPendingDeletion());
    }

    // Stopped with the stop button, a recording that heard nothing says so in the panel; one that saved text
    // does not.
    void aRecordingThatHeardNothingSaysSo_data()
    {
        QTest::addColumn<bool>("heardNothing");
        QTest::newRow("nothing heard") << true;
        QTest::newRow("words saved") << false;
    }
    void aRecordingThatHeardNothingSaysSo()
    {
        QFETCH(bool, heardNothing);
        Bar b;
        b.show();
        b.state.toggleTranscription();
        b.runQueue();
        QVERIFY(b.recorder.isRecording());
        b.recorder.heardNothing = heardNothing;
        b.recorder.savesText = !heardNothing;
        QToolButton *stop = b.bar.inputBar()->stopRecordingButton();
        QTRY_VERIFY(stop->isVisible());
        QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(b.recorder.stops, 1);
        NoticeStrip *notice = b.bar.notice();
        QCOMPARE(notice != nullptr, heardNothing);
        if (!heardNothing)
            return;
        QCOMPARE(notice->objectName(), QStringLiteral("nothingHeardAlert"));
        QCOMPARE(notice->title(), qtTrId("transcription.nothingHeard.title"));
        QCOMPARE(notice->text(), qtTrId("transcription.nothingHeard.message"));
        QVERIFY(notice->text() != QLatin1String("transcription.nothingHeard.message")); // translated
        notice->findChild<QPushButton *>()->click();
        QTRY_VERIFY(!b.bar.notice());
    }

    // What the panel tells when slow work ends comes while the user may be typing: it shows in the panel,
    // takes no key (Space and Return go on into the field) and has no default button.
    void aNoticeWhenWorkEndsTakesNoKey_data()
    {
        QTest::addColumn<RaiseNotice>("raise");
        QTest::addColumn<QString>("titleId");
        QTest::addColumn<QString>("text");
        QTest::newRow("voice conversation error") << RaiseNotice([](AssistantPanelState &s) {
            Q_EMIT s.voiceErrorRaised(QStringLiteral("The line dropped"));
        }) << "voice.error.title"
                                                  << "The line dropped";
        QTest::newRow("nothing heard") << RaiseNotice([](AssistantPanelState &s) { Q_EMIT s.nothingHeard(); })
                                       << "transcription.nothingHeard.title"
                                       << qtTrId("transcription.nothingHeard.message");
        QTest::newRow("transcription error") << RaiseNotice([](AssistantPanelState &s) {
            Q_EMIT s.recordingStartFailed(QStringLiteral("No microphone"));
        }) << "transcription.error.title"
                                             << "No microphone";
        QTest::newRow("recording notice") << RaiseNotice([](AssistantPanelState &s) {
            Q_EMIT s.recordingNotice(qtTrId("transcription.languageNotChanged.title"), QStringLiteral("No model"),
                                     AssistantPanelState::NoticeSpan::Once);
        }) << "transcription.languageNotChanged.title"
                                          << "No model";
    }
    void aNoticeWhenWorkEndsTakesNoKey()
    {
        QFETCH(RaiseNotice, raise);
        QFETCH(QString, titleId);
        QFETCH(QString, text);
        Bar b;
        b.show();
        b.column.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b.column, TestWaits::untilDoneMs()));
        QPlainTextEdit *field = b.bar.inputBar()->field();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);

        QString typed;
        const auto type = [&typed, &b](const QString &keys) {
            typeWhereTheKeyboardIs(&b.column, keys);
            typed += keys;
        };
        // The work ends between two keys.
        QTimer::singleShot(0, &b.state, [&raise, &b] { raise(b.state); });
        type(QStringLiteral("a b"));
        QTRY_VERIFY(b.bar.notice());
        type(QStringLiteral(" c d"));
        QPointer<NoticeStrip> notice = b.bar.notice();
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(field->toPlainText(), typed);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->title(), qtTrId(titleId.toLatin1().constData()));
        QCOMPARE(notice->text(), text);
        for (const QPushButton *button : notice->findChildren<QPushButton *>())
            QVERIFY(!button->isDefault() && !button->autoDefault() && !button->hasFocus());

        // A second one replaces the first.
        raise(b.state);
        QVERIFY(b.bar.notice() && b.bar.notice() != notice);
        QTRY_VERIFY(!notice);
        QCOMPARE(b.bar.findChildren<NoticeStrip *>().size(), 1);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // A recording that leaves a side out (no microphone) says so in the panel once it runs.
    void aRecordingWithoutAMicrophoneSaysSo()
    {
        Bar b;
        b.show();
        b.recorder.notice = qtTrId("transcription.notice.microphoneLeftOut");
        b.state.toggleTranscription();
        b.runQueue();
        QVERIFY(b.recorder.isRecording());
        NoticeStrip *notice = b.bar.notice();
        QVERIFY(notice);
        QCOMPARE(notice->objectName(), QStringLiteral("recordingNotice"));
        QCOMPARE(notice->title(), QStringLiteral("Only the computer's sound is recorded"));
        QVERIFY2(notice->text().startsWith(QStringLiteral("No microphone was found, so only the computer's sound "
                                                          "is recorded")),
                 qPrintable(notice->text()));
        QTRY_VERIFY(b.bar.transcriptionTab()->isVisible());
    }

    // What the running recording leaves out stays said while a language it could not move to is said beside it,
    // and until the recording ends.
    void whatARecordingLeavesOutStaysBesideOtherNotices()
    {
        Bar b;
        b.show();
        b.recorder.notice = qtTrId("transcription.notice.microphoneLeftOut");
        b.recorder.withoutModel = QStringList{QStringLiteral("fr-FR")};
        b.state.toggleTranscription();
        b.runQueue();
        QVERIFY(b.recorder.isRecording());
        QPointer<NoticeStrip> leftOut = b.bar.notice();
        QVERIFY(leftOut);

        b.state.pickRecordingLanguage(QStringLiteral("fr-FR"));
        QPointer<NoticeStrip> language = b.bar.notice();
        QVERIFY(language && language != leftOut);
        QCOMPARE(language->title(), qtTrId("transcription.languageNotChanged.title"));
        QVERIFY(leftOut && leftOut->isVisible());
        QVERIFY(language->isVisible());

        // A second refusal replaces the first, not what the recording leaves out.
        b.state.pickRecordingLanguage(QStringLiteral("fr-FR"));
        QTRY_VERIFY(!language);
        QVERIFY(leftOut && leftOut->isVisible());
        QCOMPARE(b.bar.findChildren<NoticeStrip *>().size(), 2);

        b.state.stopTranscription();
        QVERIFY(!b.recorder.isRecording());
        QTRY_VERIFY(!leftOut);
    }

    // The recording's language menu marks the languages without a speech model; picking one leaves the recording
    // as it was and says so in the panel, naming the language it goes on in; picking one with a model moves it.
    void theLanguageMenuShowsWhichLanguagesHaveAModel()
    {
        Bar b;
        b.recorder.withoutModel = QStringList{QStringLiteral("fr-FR"), QStringLiteral("ja-JP")};
        b.recorder.languageCode = QStringLiteral("en-US");
        recordTurns(b, 1);
        QMenu *menu = b.bar.transcriptionTab()->languageButton()->menu();
        Q_EMIT menu->aboutToShow();
        QHash<QString, QAction *> actions;
        for (QAction *action : menu->actions())
            actions.insert(action->data().toString(), action);
        QCOMPARE(actions.size(), 12);
        QCOMPARE(actions.value(QStringLiteral("en-GB"))->text(), QStringLiteral("English (United Kingdom)"));
        QCOMPARE(actions.value(QStringLiteral("fr-FR"))->text(), QStringLiteral("Français (France) — no speech model"));
        QCOMPARE(actions.value(QStringLiteral("ja-JP"))->text(), QStringLiteral("日本語 (日本) — no speech model"));
        QVERIFY(actions.value(QStringLiteral("fr-FR"))->isEnabled());

        actions.value(QStringLiteral("fr-FR"))->trigger();
        QCOMPARE(b.recorder.languageChanges, QStringList{QStringLiteral("fr-FR")});
        NoticeStrip *notice = b.bar.notice();
        QVERIFY(notice);
        QCOMPARE(notice->objectName(), QStringLiteral("recordingNotice"));
        QCOMPARE(notice->title(), QStringLiteral("The language was not changed"));
        QCOMPARE(notice->text(),
                 TranscriptionService::noSpeechModelText(QStringLiteral("fr-FR"))
                     + QStringLiteral(" The recording goes on in English (United States)."));
        QVERIFY(notice->text().startsWith(QStringLiteral("No speech model is installed for French (France).")));
        notice->findChild<QPushButton *>()->click();
        QTRY_VERIFY(!b.bar.notice());

        actions.value(QStringLiteral("en-GB"))->trigger();
        QCOMPARE(b.recorder.languageChanges, (QStringList{QStringLiteral("fr-FR"), QStringLiteral("en-GB")}));
        QVERIFY(!b.bar.notice());
    }

    // After Stop the recogniser goes through the sound it had not reached: the panel says so beside the record
    // button, offers no second stop, keeps the transcription tab on show, and the keyboard stays in the field.
    void aFinishingStopSaysSoAndTakesNoKey()
    {
        Bar b;
        b.show();
        b.column.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b.column, TestWaits::untilDoneMs()));
        b.state.toggleTranscription();
        b.runQueue();
        QVERIFY(b.recorder.isRecording());
        b.recorder.finishesLater = true;
        b.recorder.savesText = true;
        InputBar *input = b.bar.inputBar();
        QPlainTextEdit *field = input->field();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QLabel *finishing = input->finishingLabel();
        QVERIFY(!finishing->isVisible());

        QTest::mouseClick(input->stopRecordingButton(), Qt::LeftButton);
        QCOMPARE(b.recorder.stops, 1);
        QVERIFY(finishing->isVisible());
        QCOMPARE(finishing->text(), qtTrId("transcription.finishing"));
        QVERIFY(finishing->text() != QLatin1String("transcription.finishing")); // translated
        QCOMPARE(finishing->focusPolicy(), Qt::NoFocus);
        QVERIFY(!input->stopRecordingButton()->isVisible());
        QCOMPARE(b.state.viewMode(), Mode::Transcription);
        typeWhereTheKeyboardIs(&b.column, QStringLiteral("ok"));
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->toPlainText(), QStringLiteral("ok"));

        b.recorder.finishStop();
        QVERIFY(!finishing->isVisible());
        QCOMPARE(b.state.viewMode(), Mode::Minimized);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // While a stopped recording's last words come in, it moves to no other language: the tab's language menu is
    // shut (so no pick, of a language without a speech model either, looks taken), and opens once it has ended.
    void theLanguageMenuIsShutWhileTheLastWordsComeIn()
    {
        Bar b;
        b.recorder.withoutModel = QStringList{QStringLiteral("fr-FR")};
        recordTurns(b, 1);
        QToolButton *language = b.bar.transcriptionTab()->languageButton();
        QTRY_VERIFY(language->isVisible());
        QVERIFY(language->isEnabled());
        b.recorder.finishesLater = true;
        b.state.stopTranscription();
        QVERIFY(b.state.isFinishingRecording());
        QVERIFY(!language->isEnabled());
        QTest::mouseClick(language, Qt::LeftButton);
        QVERIFY(!language->menu()->isVisible());
        QVERIFY(b.recorder.languageChanges.isEmpty());
        QVERIFY(!b.bar.notice());
        b.recorder.finishStop();
        QVERIFY(language->isEnabled());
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
