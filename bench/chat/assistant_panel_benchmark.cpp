// The assistant panel's hot reads: the current conversation's messages out
// of 100,000 stored in 200 conversations (goal: under 2 ms), one update of a
// live transcript of 2,000 turns (goal: under 5 ms) and the scan for
// attachments without text over 10,000 attachments (goal: under 5 ms). The
// anchor is the scan of every message that the index replaces.
#include "chat/AttachmentBackfill.h"
#include "chat/ChatMessageStore.h"
#include "chat/ChatWorkspace.h"
#include "chat/LiveTranscriptModel.h"
#include "model/Attachment.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Fills one in-memory workspace with conversations, notes and attachments, then times the panel's
// reads against it. The Store constructor does all the inserting, and store() shares the result
// among the benchmarks that need it. The message benchmarks compare a full scan, a read from a
// ready index and a read that must build the index first, all for the same conversation. The
// transcript benchmark stands apart and works on turns it makes itself.
constexpr int kMessages = 100000;
constexpr int kSessions = 200;
constexpr int kTurns = 2000;
constexpr int kNotes = 1000;
constexpr int kAttachmentsPerNote = 10;

class Store
{
public:
    // Initialization follows the order of the member declarations: preferences needs the path from
    // dir, and state needs preferences. Moving those members would break this.
    Store() : preferences(dir.filePath(QStringLiteral("Quillet.conf"))), state(preferences)
    {
        qputenv("QUILLET_HOME", dir.path().toUtf8());
        StoreError error;
        container = ModelContainer::create(QuilletSchema::schema(),
                                           ModelConfiguration{dir.filePath(QStringLiteral("Quillet.store"))}, &error);
        context = container->mainContext();
        // Autosave is off and the constructor does not call save(), so the benchmarks work on
        // objects that were only inserted into the context.
        context->setAutosaveEnabled(false);
        workspace = std::make_unique<ChatWorkspace>(context, &state);
        QList<ChatSession *> sessions;
        for (int i = 0; i < kSessions; ++i) {
            auto *session = new ChatSession(QStringLiteral("Conversation %1").arg(i));
            context->insert(session);
            sessions.append(session);
        }
        const Date start = Date::fromDateTime(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        for (int i = 0; i < kMessages; ++i) {
            // Conversations interleave, as they do when the user goes back and forth.
            auto *message =
                new ChatMessage(QStringLiteral("Message %1 of a conversation").arg(i),
                                i % 2 ? MessageRole::Assistant : MessageRole::User, sessions.at(i % kSessions)->id());
            // Rising times give the messages a definite order; with equal ones, sorting by date
            // would be left to chance.
            message->setCreatedAt(start.addingTimeInterval(i));
            context->insert(message);
        }
        // Index 100 of 200. It receives messages 100, 300, 500 and so on, 500 in total, spread
        // over the whole insertion order instead of lying side by side.
        current = sessions.at(kSessions / 2);
        for (int n = 0; n < kNotes; ++n) {
            auto *note = new Note(QStringLiteral("Note %1").arg(n), QString(), std::nullopt);
            context->insert(note);
            for (int a = 0; a < kAttachmentsPerNote; ++a) {
                // Most have their text; images are never read here.
                const bool image = a % 5 == 0;
                const QString name = QStringLiteral("file-%1-%2.%3").arg(n).arg(a).arg(image ? "png" : "pdf");
                auto *attachment = new Attachment(
                    name, image ? QStringLiteral("png") : QStringLiteral("pdf"), QStringLiteral("application/pdf"),
                    1024, QStringLiteral("Attachments/") + name, image ? AttachmentType::Image : AttachmentType::Pdf);
                // Leaves a = 1, 5 and 9 without text. Of these 5 is an image, since a % 5 == 0
                // picks 0 and 5, so each note has two PDFs without text and one such image: 2,000
                // and 1,000 over all notes.
                if (a % 4 != 1)
                    attachment->setExtractedText(QStringLiteral("Some extracted text of the document."));
                note->appendToAttachments(attachment);
            }
        }
    }

    QTemporaryDir dir;
    Preferences preferences;
    AppState state;
    std::unique_ptr<ModelContainer> container;
    ModelContext *context = nullptr;
    // Declared after container and state, which it was built on, so it is destroyed before them.
    std::unique_ptr<ChatWorkspace> workspace;
    ChatSession *current = nullptr;
};

// The framework may call a benchmark function several times while it looks for a suitable
// iteration count; the static keeps the store from being filled again each time.
Store &store()
{
    static Store s;
    return s;
}

void BM_ScanEveryMessageAnchor(benchmark::State &state)
{
    Store &s = store();
    const QUuid id = s.current->id();
    for (auto _ : state) {
        // The predicate runs for each of the 100,000 messages to find 500. The id is captured by
        // value, so the lambda does not depend on the session object.
        const QList<ChatMessage *> all = s.context->fetch<ChatMessage>(
            FetchDescriptor<ChatMessage>{[id](const ChatMessage *m) { return m->sessionId() == id; }, {}, -1});
        benchmark::DoNotOptimize(all.size());
    }
}
BENCHMARK(BM_ScanEveryMessageAnchor)->Unit(benchmark::kMillisecond);

void BM_CurrentSessionMessages(benchmark::State &state)
{
    Store &s = store();
    ChatMessageStore messages(*s.workspace);
    messages.setCurrentSession(s.current);
    // This untimed call pays for building the index, so the loop measures only later reads.
    benchmark::DoNotOptimize(messages.sessionMessages()); // the index is built once
    for (auto _ : state) {
        const QList<ChatMessage *> list = messages.sessionMessages();
        benchmark::DoNotOptimize(list.size());
    }
    // Shows that the read found something: 100,000 messages over 200 conversations make 500.
    state.counters["messages"] = double(messages.sessionMessages().size());
}
BENCHMARK(BM_CurrentSessionMessages)->Unit(benchmark::kMicrosecond);

void BM_FirstReadBuildsTheIndex(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state) {
        // A new store in each round starts without an index, so the build that
        // BM_CurrentSessionMessages keeps out of its loop is measured here.
        ChatMessageStore messages(*s.workspace);
        messages.setCurrentSession(s.current);
        benchmark::DoNotOptimize(messages.sessionMessages().size());
    }
}
BENCHMARK(BM_FirstReadBuildsTheIndex)->Unit(benchmark::kMillisecond);

void BM_TranscriptUpdate(benchmark::State &state)
{
    QList<ConversationTurn> turns;
    const Date start = Date::fromDateTime(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    for (int i = 0; i < kTurns; ++i)
        turns.append({i, i % 2 ? QStringLiteral("Other") : QStringLiteral("You"),
                      QStringLiteral("Turn %1 of the meeting, a sentence or two of speech.").arg(i), i == kTurns - 1,
                      start.addingTimeInterval(i * 4)});
    LiveTranscriptModel model;
    // The first fill of the model happens before the timing, which leaves only updates in the
    // loop.
    model.setTurns(turns, start);
    // The list is implicitly shared until last() detaches it, so the added words do not reach
    // turns.
    QList<ConversationTurn> grown = turns;
    grown.last().text += QStringLiteral(" and more");
    bool flip = false;
    for (auto _ : state) {
        // The growing last turn, as the engine reports it several times a second.
        model.setTurns(flip ? turns : grown, start);
        // Alternating the two lists makes each call differ from the one before in the text of the
        // last turn. Passing the same list twice would let a model that compares its input do
        // nothing.
        flip = !flip;
    }
}
BENCHMARK(BM_TranscriptUpdate)->Unit(benchmark::kMicrosecond);

void BM_AttachmentScan(benchmark::State &state)
{
    Store &s = store();
    AttachmentBackfill backfill(*s.workspace);
    for (auto _ : state) {
        const QList<AttachmentBackfill::Item> items = backfill.pendingItems();
        benchmark::DoNotOptimize(items.size());
    }
    state.counters["attachments"] = double(kNotes * kAttachmentsPerNote);
    // Scans once more after the loop, outside the measured time, to report how many items were
    // pending.
    state.counters["found"] = double(backfill.pendingItems().size());
}
BENCHMARK(BM_AttachmentScan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen in the QGuiApplication constructor, so this has to come first.
    // It lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Filled up front, after the application object exists, so the long setup happens here and not
    // within the first benchmark; it runs even if a filter selects none that uses it.
    store();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
