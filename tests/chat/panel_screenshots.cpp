// Pictures of the assistant panel, light or dark: minimised, the conversation
// with messages, a reply of several blocks (heading, list, code), the loading
// row, the transcription tab with turns, and the note screen's offer to
// summarise after the recording is saved. Run by scripts/screenshot-panel.sh,
// which passes the output folder and the appearance.
#include "PanelFixture.h"
#include "Screenshots.h"
#include "chat/widgets/InlineChatBar.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ConversationTurn turn(int id, const QString &speaker, const QString &text, bool live = false)
{
    ConversationTurn t;
    t.id = id;
    t.speaker = speaker;
    t.text = text;
    t.isLive = live;
    t.timestamp = Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, 58, 0)).addSecs(id * 17));
    return t;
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

    PanelFixture p;
    Note *note = p.fixture.note(QStringLiteral("Weekly sync"), QStringLiteral("Agenda"));
    // A note-coloured backdrop, so the panel's translucency and corners show.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, NamedColors::color(NamedColor::TextBackground));
    host.setPalette(palette);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->addStretch(1);
    auto *bar = new InlineChatBar(&p.state, &host);
    layout->addWidget(bar);
    bar->setNote(note);
    host.resize(800, 560);

    bool ok =
        Screenshots::showAndWrite(host, out.filePath(QStringLiteral("panel-minimized-%1.png").arg(appearance)), 400);

    auto *session = new ChatSession(QStringLiteral("Weekly sync follow-up"));
    p.fixture.context()->insert(session);
    const auto message = [&](const QString &text, MessageRole role, int minute) {
        auto *m = new ChatMessage(text, role, session->id());
        m->setCreatedAt(Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, minute))));
        p.fixture.context()->insert(m);
    };
    message(QStringLiteral("What did we decide about the launch date?"), MessageRole::User, 1);
    message(QStringLiteral("You agreed to **move the launch to 14 January**:\n\n- QA needs one more week\n- Marketing "
                           "prefers a Tuesday\n\nShall I add a task for the new date?"),
            MessageRole::Assistant, 2);
    message(QStringLiteral("Yes, please, due next Friday."), MessageRole::User, 3);
    p.state.selectSession(session);
    ok &= Screenshots::write(host, out.filePath(QStringLiteral("panel-chat-%1.png").arg(appearance)), 600);

    // A reply of several blocks: every line its own, a heading, a list, numbered steps and code.
    auto *plan = new ChatSession(QStringLiteral("Release checklist"));
    p.fixture.context()->insert(plan);
    auto *ask = new ChatMessage(QStringLiteral("How do we ship **1.4**?"), MessageRole::User, plan->id());
    ask->setCreatedAt(Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, 10))));
    p.fixture.context()->insert(ask);
    auto *steps =
        new ChatMessage(QStringLiteral("## Release 1.4\nLine one stays on its own line.\nLine two follows it.\n"
                                       "- Freeze the branch on **Monday**\n- Run the `smoke` suite\n"
                                       "1. Tag the release\n2. Publish the notes\n```sh\ngit tag v1.4\n"
                                       "git push --tags\n```\n#### Not a heading"),
                        MessageRole::Assistant, plan->id());
    steps->setCreatedAt(Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, 11))));
    p.fixture.context()->insert(steps);
    p.state.setPanelHeight(360);
    p.state.selectSession(plan);
    host.resize(800, 680);
    ok &= Screenshots::write(host, out.filePath(QStringLiteral("panel-reply-%1.png").arg(appearance)), 800);

    // The loading row while the reply is prepared.
    p.state.setPanelHeight(300);
    host.resize(800, 560);
    p.state.sendMessage(QStringLiteral("And the announcement?"));
    ok &= Screenshots::write(host, out.filePath(QStringLiteral("panel-loading-%1.png").arg(appearance)), 800);
    p.gateway.answer(QStringLiteral("I'll draft it after the tag."));
    QTest::qWait(100);

    p.recorder.startedAt = Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, 58, 0)));
    p.recorder.turnsStart = p.recorder.startedAt;
    p.recorder.languageCode = QStringLiteral("en-US");
    p.recorder.setRecording(true);
    const QString you = qtTrId("speaker.you");
    const QString other = qtTrId("speaker.other");
    p.recorder.setTurns({turn(0, you, QStringLiteral("Morning everyone, let's start with the launch.")),
                         turn(1, other, QStringLiteral("QA found two blockers yesterday, so we need another week.")),
                         turn(2, you, QStringLiteral("Then January 14th works for marketing too.")),
                         turn(3, other, QStringLiteral("Agreed, I'll update the plan"), true)});
    p.state.setViewMode(AssistantPanelState::ViewMode::Transcription);
    ok &= Screenshots::write(host, out.filePath(QStringLiteral("panel-transcription-%1.png").arg(appearance)), 600);

    // The recording is saved with text: the note screen offers a summary above the panel.
    NoteWorkRegistry work(p.fixture.context(), &p.fixture.state);
    NoteDetailView screen(p.fixture.context(), &p.fixture.state, &work);
    screen.setNote(note);
    screen.resize(800, 560);
    bar->setParent(&screen);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen, TestWaits::untilDoneMs()))
        return 1;
    p.recorder.savesText = true;
    p.state.stopTranscription();
    QTest::qWait(500);
    const int barHeight = bar->sizeHint().height();
    bar->setGeometry(24, screen.height() - barHeight - 20, screen.width() - 48, barHeight);
    bar->show();
    bar->raise();
    screen.summarizeButton()->raise();
    ok &= Screenshots::write(screen, out.filePath(QStringLiteral("panel-summarize-offer-%1.png").arg(appearance)), 400);
    return ok ? 0 : 1;
}
