// Pictures of the assistant panel, light or dark: minimised, the conversation
// with messages, and the transcription tab with turns. Run by
// scripts/screenshot-panel.sh, which passes the output folder and the appearance.
#include "PanelFixture.h"
#include "Screenshots.h"
#include "chat/widgets/InlineChatBar.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QApplication>
#include <QDir>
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
    return ok ? 0 : 1;
}
