// The all-tasks view following a large workspace: 5,000 notes holding
// 50,000 tasks in a store, the view shown offscreen. Each figure is one
// change as the user sees it: the snapshot rebuilt, the list model updated
// or reset, the list laid out and painted.
#include "app/AppState.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "navigation/AllTasks.h"
#include "navigation/TasksFullView.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kNoteCount = 5000;
constexpr int kTasksPerNote = 10;

QString noteContent(int n)
{
    static const char *const priorities[] = {"high", "medium", "low", "none"};
    QString content = QStringLiteral("# Project %1\n\nNotes from the weekly meeting.\n\n").arg(n);
    for (int t = 0; t < kTasksPerNote; ++t) {
        const int k = n * kTasksPerNote + t;
        content += k % 5 == 0 ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ");
        content += QStringLiteral("Follow up on item %1 with the team").arg(k);
        if (k % 3 == 0)
            content += QStringLiteral(" @p(%1)").arg(QLatin1StringView(priorities[k % 4]));
        if (k % 2 == 0)
            content += QStringLiteral(" @due(2025-%1-%2)").arg(1 + k % 12, 2, 10, QChar(u'0')).arg(1 + k % 28, 2, 10, QChar(u'0'));
        content += u'\n';
    }
    return content;
}

// A store of the workspace and a view over it, made once.
struct Workspace
{
    Workspace()
    {
        qputenv("QUILLET_HOME", dir.path().toUtf8());
        StoreError error;
        container = ModelContainer::create(QuilletSchema::schema(),
                                           ModelConfiguration{dir.filePath(QStringLiteral("Quillet.store"))}, &error);
        ModelContext *context = container->mainContext();
        context->setAutosaveEnabled(false);
        for (int n = 0; n < kNoteCount; ++n) {
            auto *note = new Note(QStringLiteral("Project %1").arg(n), noteContent(n), std::nullopt);
            note->setUpdatedAt(Date(n));
            context->insert(note);
        }
        context->save();
        appState = std::make_unique<AppState>();
        view = std::make_unique<TasksFullView>(context, appState.get());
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

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<TasksFullView> view;
};

Workspace &workspace()
{
    static Workspace w;
    return w;
}

void setModes(benchmark::internal::Benchmark *b)
{
    b->ArgName("mode")->Arg(int(TaskSortMode::ByNote))->Arg(int(TaskSortMode::ByPriority))->Arg(int(TaskSortMode::ByDate));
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
BENCHMARK(BM_ViewFollowsOneTick)->Apply(setModes)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ViewSwitchesFilter)->Apply(setModes)->Unit(benchmark::kMillisecond);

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
