// The tray panel's lists over a large store: 100,000 task records in 1,000
// notes (nine in ten done, the open ones last), a few events; after a change to
// one task, the panel's three lists and its sections worked out anew, as the
// panel does. Goal: under 5 ms. And the
// recording banner's excerpt of a 200,000-character live transcript.
// Goal: under 0.05 ms.
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"
#include "shell/AppState.h"
#include "tray/LiveTextExcerpt.h"
#include "tray/MenuBarController.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kNotes = 1000;
constexpr int kTasksPerNote = 100;

struct Workspace
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<MenuBarController> controller;

    Workspace()
    {
        qputenv("QUILLET_HOME", dir.path().toUtf8());
        StoreError error;
        container = ModelContainer::create(QuilletSchema::schema(),
                                           ModelConfiguration{dir.filePath(QStringLiteral("Quillet.store"))}, &error);
        ModelContext *context = container->mainContext();
        context->setAutosaveEnabled(false);
        appState = std::make_unique<AppState>();
        controller = std::make_unique<MenuBarController>(context, appState.get(), nullptr);
        for (int n = 0; n < kNotes; ++n) {
            auto *note = new Note(QStringLiteral("Note %1").arg(n), QString(), std::nullopt);
            for (int t = 0; t < kTasksPerNote; ++t) {
                auto *task = new NoteTask(QStringLiteral("Task %1").arg(t), QString(), std::nullopt, t);
                // Done tasks first, so the open ones lie deep in the list.
                if (n < kNotes * 9 / 10)
                    task->toggleCompletion();
                note->appendToTasks(task);
            }
            context->insert(note);
        }
        const QDateTime now = QDateTime::currentDateTime();
        for (int e = 0; e < 20; ++e) {
            context->insert(new CalendarEvent(QStringLiteral("g%1").arg(e), QStringLiteral("Event"), std::nullopt,
                                              Date::fromDateTime(now.addSecs(e * 3600 - 36000)),
                                              Date::fromDateTime(now.addSecs(e * 3600 - 34200)), std::nullopt,
                                              std::nullopt));
        }
    }
};

void BM_PanelLists(benchmark::State &state)
{
    Workspace workspace;
    MenuBarController &controller = *workspace.controller;
    // One of the open tasks, changed before every refresh as an edit elsewhere would.
    NoteTask *edited = workspace.container->mainContext()->fetch<NoteTask>().constLast();
    for (auto _ : state) {
        edited->setProgress(edited->progress() + 1);
        benchmark::DoNotOptimize(controller.sections());
        benchmark::DoNotOptimize(controller.displayedTasks());
        benchmark::DoNotOptimize(controller.todayEvents());
        benchmark::DoNotOptimize(controller.recentNotes());
    }
}
BENCHMARK(BM_PanelLists)->Unit(benchmark::kMillisecond);

// The change alone, as the store and its live queries pass it on: the part of
// the refresh above that is not the panel's.
void BM_TaskChangeAlone(benchmark::State &state)
{
    Workspace workspace;
    NoteTask *edited = workspace.container->mainContext()->fetch<NoteTask>().constLast();
    for (auto _ : state)
        edited->setProgress(edited->progress() + 1);
}
BENCHMARK(BM_TaskChangeAlone)->Unit(benchmark::kMillisecond);

void BM_LiveTextExcerpt(benchmark::State &state)
{
    QString text;
    while (text.size() < 200000)
        text += QStringLiteral("and then we agreed to move the launch by a week \U0001F44D\U0001F3FD ");
    text.truncate(200000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LiveTextExcerpt::of(text));
}
BENCHMARK(BM_LiveTextExcerpt)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
