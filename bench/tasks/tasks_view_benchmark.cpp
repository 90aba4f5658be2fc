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
#include <QTreeView>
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

    void settle()
    {
        view->allTasks()->refresh();
        QApplication::processEvents();
        view->list()->viewport()->repaint();
    }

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
    for (auto _ : state) {
        ticked = !ticked;
        note->setContent(ticked ? done : open);
        w.settle();
    }
    note->setContent(open);
    w.settle();
}
BENCHMARK(BM_ViewFollowsOneTick)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

// The filter switched between all and pending: a new list every time.
void BM_ViewSwitchesFilter(benchmark::State &state)
{
    Workspace &w = workspace();
    w.view->allTasks()->setSortMode(TaskSortMode(state.range(0)));
    bool pending = false;
    for (auto _ : state) {
        pending = !pending;
        w.view->allTasks()->setFilter(pending ? TaskFilter::Pending : TaskFilter::All);
        w.settle();
    }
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
