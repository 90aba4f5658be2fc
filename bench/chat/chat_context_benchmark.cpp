// The context of one assistant request on a large workspace: 10,000 notes of
// about 2 KB (a fifth with tasks), 500 folders up to four deep, and an open
// note with 20 attached text files of 1 MB. The anchor is one task parse of
// every note, in the same run.
#include "../RealisticNotes.h"
#include "chat/ChatContextBuilder.h"
#include "chat/ChatWorkspace.h"
#include "chat/WorkspaceStructure.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "tasks/ParsedTask.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Builds a large workspace once and times the pieces of text that go into an assistant request.
// The first call of workspace() fills the store, and the benchmarks then share it, including its
// view state. gatherContext() holds the common loop for the home and Tasks views, which differ in
// the sidebar selection and in one extra section. The attachments are timed on their own, so their
// megabytes of text do not hide the cost of the rest.
constexpr int kNotes = 10000;
constexpr int kFolders = 500;
constexpr int kAttachments = 20;

class Workspace
{
public:
    Workspace() : preferences(dir.filePath(QStringLiteral("Quillet.conf"))), state(preferences)
    {
        qputenv("QUILLET_HOME", dir.path().toUtf8());
        StoreError error;
        container = ModelContainer::create(QuilletSchema::schema(),
                                           ModelConfiguration{dir.filePath(QStringLiteral("Quillet.store"))}, &error);
        ModelContext *context = container->mainContext();
        context->setAutosaveEnabled(false);
        // The fixed seed gives the same note texts in each run, which keeps results comparable.
        QRandomGenerator random(7);
        QList<Folder *> folders;
        // Each child refers to the folder just before it, so folders must be appended in order: 4
        // is a root, 5 lies in 4, 6 in 5 and 7 in 6. The test for a root also keeps i = 0 from
        // asking for index -1.
        for (int i = 0; i < kFolders; ++i) {
            // Four levels: 125 roots, each with a chain of children below.
            const std::optional<QUuid> parent =
                i % 4 == 0 ? std::nullopt : std::optional<QUuid>(folders.at(i - 1)->id());
            auto *folder = new Folder(QStringLiteral("Folder %1").arg(i), QStringLiteral("folder"),
                                      QStringLiteral("#007AFF"), parent, i);
            context->insert(folder);
            folders.append(folder);
        }
        for (int i = 0; i < kNotes; ++i) {
            QString content = RealisticNotes::body(i, 2000, random);
            // The day is 1 + i % 28, padded to two digits, so it stays between 01 and 28 and is
            // valid in any month. Note 30 gets "Follow up 30" due on 2026-12-03. 2,000 notes
            // receive one open and one finished task.
            if (i % 5 == 0)
                content += QStringLiteral("\n- [ ] Follow up %1 @p(high) @due(2026-12-%2)\n- [x] Done %1\n")
                               .arg(i)
                               .arg(1 + i % 28, 2, 10, QChar(u'0'));
            // 10,000 notes over 500 folders put 20 in each; note 0, the open one, lands in the
            // root folder 0.
            auto *note = new Note(QStringLiteral("Note %1").arg(i), content,
                                  std::optional<QUuid>(folders.at(i % kFolders)->id()));
            context->insert(note);
            notes.append(note);
        }
        active = notes.constFirst();
        for (int i = 0; i < kAttachments; ++i) {
            auto *attachment =
                new Attachment(QStringLiteral("file%1").arg(i), QStringLiteral("txt"), QStringLiteral("text/plain"),
                               1 << 20, QStringLiteral("Attachments/file%1.txt").arg(i), AttachmentType::Document);
            // The text is set directly and no file is written at the attachment's path. QString
            // uses two bytes per character, so each text takes 2 MiB, about 40 MiB for all 20.
            attachment->setExtractedText(QString(1 << 20, u'x'));
            active->appendToAttachments(attachment);
        }
        context->save();
        workspace = std::make_unique<ChatWorkspace>(context, &state);
        // The panel note is what ties the requests to note 0 and its attachments; it is set here
        // once for all benchmarks.
        workspace->setPanelNote(active);
    }

    QTemporaryDir dir;
    Preferences preferences;
    AppState state;
    std::unique_ptr<ModelContainer> container;
    QList<Note *> notes;
    Note *active = nullptr;
    // Last in the list, so it is destroyed before the container, the state and the list of notes
    // it was set up with.
    std::unique_ptr<ChatWorkspace> workspace;
};

Workspace &workspace()
{
    static Workspace shared;
    return shared;
}

void BM_TaskParseAnchor(benchmark::State &state)
{
    // Taken before the loop because the first call of workspace() builds everything, which must
    // not be timed.
    const QList<Note *> &notes = workspace().notes;
    for (auto _ : state) {
        qsizetype count = 0;
        for (const Note *note : notes)
            count += ParsedTask::parse(note).size();
        // Using the sum keeps the compiler from dropping the parsing as work without a result.
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_TaskParseAnchor)->Unit(benchmark::kMillisecond);

// Everything the loop gathers for one request; in the Tasks view also every note's tasks.
void gatherContext(benchmark::State &state, bool tasksView)
{
    Workspace &w = workspace();
    // Set on each call, since the workspace is shared and the other view's benchmark may have left
    // its own selection behind.
    w.state.setSidebarSelection(tasksView ? AppState::SidebarItem::tasks() : AppState::SidebarItem::home());
    w.workspace->setScope(ChatWorkspace::Scope::ActiveFolder);
    const ChatContextBuilder builder(*w.workspace);
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder.noteText());
        benchmark::DoNotOptimize(builder.transcriptsSection());
        benchmark::DoNotOptimize(builder.folderSection(false));
        // Fetching the note and folder lists is measured together with turning them into text.
        benchmark::DoNotOptimize(WorkspaceStructure::text(w.workspace->notes(), w.workspace->folders()));
        if (tasksView)
            benchmark::DoNotOptimize(builder.tasksOverview());
    }
}

void BM_TextChatContext(benchmark::State &state)
{
    gatherContext(state, false);
}
BENCHMARK(BM_TextChatContext)->Unit(benchmark::kMillisecond);

void BM_TasksViewContext(benchmark::State &state)
{
    gatherContext(state, true);
}
BENCHMARK(BM_TasksViewContext)->Unit(benchmark::kMillisecond);

// Handles the 20 long texts alone; gatherContext() leaves this section out, so a full request with
// attachments costs the sum of both.
void BM_AttachmentsSection(benchmark::State &state)
{
    const ChatContextBuilder builder(*workspace().workspace);
    for (auto _ : state)
        benchmark::DoNotOptimize(builder.attachmentsSection());
}
BENCHMARK(BM_AttachmentsSection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Removes the benchmark flags it knows from argv. No workspace is built before this point, so
    // a run whose filter matches nothing skips the setup.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
