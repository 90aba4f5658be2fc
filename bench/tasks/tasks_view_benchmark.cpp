// The all-tasks view following a large workspace: 5,000 notes holding
// 50,000 tasks in a store, the view shown offscreen. Each figure is one
// change as the user sees it: the snapshot rebuilt, the list model updated
// or reset, the list laid out and painted.
#include "TaskWorkspace.h"
#include "platform/store/LiveQueryModel.h"
#include "shell/AppState.h"
#include "tasks/AllTasks.h"
#include "tasks/widgets/TasksFullView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using TaskWorkspace::kNoteCount;

// A store of the workspace and a view over it, made once.
struct Workspace
{
    Workspace()
    {
        appState = std::make_unique<AppState>();
        view = std::make_unique<TasksFullView>(store.context(), appState.get());
        view->resize(600, 800);
        view->show();
        QApplication::processEvents();
    }

    // One change as the user sees it; each phase's time is added to the
    // figures of the round.
    void settle()
    {
        QElapsedTimer timer;
        timer.start();
        view->allTasks()->refresh();
        const qint64 rebuilt = timer.nsecsElapsed();
        QApplication::processEvents();
        const qint64 laidOut = timer.nsecsElapsed();
        view->list()->viewport()->repaint();
        const qint64 painted = timer.nsecsElapsed();
        phases[0] += double(rebuilt);
        phases[1] += double(laidOut - rebuilt);
        phases[2] += double(painted - laidOut);
    }

    // Milliseconds per round spent rebuilding the snapshot and updating the
    // model, laying the list out, and painting it.
    void report(benchmark::State &state)
    {
        const double rounds = double(state.iterations()) * 1e6;
        state.counters["rebuild_ms"] = phases[0] / rounds;
        state.counters["layout_ms"] = phases[1] / rounds;
        state.counters["paint_ms"] = phases[2] / rounds;
    }
    void startRounds() { phases = {0, 0, 0}; }

    std::array<double, 3> phases{};

    TaskWorkspace::Store store;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<TasksFullView> view;
};

Workspace &workspace()
{
    static Workspace w;
    return w;
}

// A task ticked and unticked in one note: the rows stay, a few change.
void BM_ViewFollowsOneTick(benchmark::State &state)
{
    Workspace &w = workspace();
    w.view->allTasks()->setFilter(TaskFilter::All);
    w.view->allTasks()->setSortMode(TaskSortMode(state.range(0)));
    w.settle();
    Note *note = w.view->allTasks()->notes()->at(kNoteCount / 2);
    const QString open = note->content();
    QString done = open;
    done.replace(done.indexOf(QStringLiteral("- [ ] ")), 6, QStringLiteral("- [x] "));
    bool ticked = false;
    w.startRounds();
    for (auto _ : state) {
        ticked = !ticked;
        note->setContent(ticked ? done : open);
        w.settle();
    }
    w.report(state);
    note->setContent(open);
    w.settle();
}
BENCHMARK(BM_ViewFollowsOneTick)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

// A task ticked as the checkbox does it: the note is stamped and moves to
// the top of the list, its group or rows with it. Each round ticks a task
// of another note from the lower half of the list.
void BM_ViewFollowsStampedTick(benchmark::State &state)
{
    Workspace &w = workspace();
    w.view->allTasks()->setFilter(TaskFilter::All);
    w.view->allTasks()->setSortMode(TaskSortMode(state.range(0)));
    w.settle();
    static double stamp = kNoteCount;
    w.startRounds();
    for (auto _ : state) {
        Note *note = w.view->allTasks()->notes()->at(kNoteCount - 1);
        QString content = note->content();
        const qsizetype open = content.indexOf(QStringLiteral("- [ ] "));
        if (open >= 0)
            content.replace(open, 6, QStringLiteral("- [x] "));
        else
            content.replace(QStringLiteral("- [x] "), QStringLiteral("- [ ] "));
        note->setContent(content);
        note->setUpdatedAt(Date(++stamp));
        w.settle();
    }
    w.report(state);
}
BENCHMARK(BM_ViewFollowsStampedTick)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

// A task line added to a note and taken out again: rows come and go.
void BM_ViewFollowsAddedTask(benchmark::State &state)
{
    Workspace &w = workspace();
    w.view->allTasks()->setFilter(TaskFilter::All);
    w.view->allTasks()->setSortMode(TaskSortMode(state.range(0)));
    w.settle();
    Note *note = w.view->allTasks()->notes()->at(kNoteCount / 2);
    const QString before = note->content();
    const QString after = QStringLiteral("- [ ] A new task @p(high) @due(2025-06-01)\n") + before;
    bool added = false;
    w.startRounds();
    for (auto _ : state) {
        added = !added;
        note->setContent(added ? after : before);
        w.settle();
    }
    w.report(state);
    note->setContent(before);
    w.settle();
}
BENCHMARK(BM_ViewFollowsAddedTask)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

// The filter switched between all and pending: a new list every time.
void BM_ViewSwitchesFilter(benchmark::State &state)
{
    Workspace &w = workspace();
    w.view->allTasks()->setSortMode(TaskSortMode(state.range(0)));
    bool pending = false;
    w.startRounds();
    for (auto _ : state) {
        pending = !pending;
        w.view->allTasks()->setFilter(pending ? TaskFilter::Pending : TaskFilter::All);
        w.settle();
    }
    w.report(state);
}
BENCHMARK(BM_ViewSwitchesFilter)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    workspace().view.reset();
    return 0;
}
