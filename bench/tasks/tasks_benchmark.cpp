// Reading every task of a large workspace: 5,000 notes holding 50,000 tasks,
// parsed and laid out as the all-tasks view's model, as the view does after
// every change. Goal: under 30 ms.
#include "TaskWorkspace.h"
#include "platform/store/LiveQueryModel.h"
#include "tasks/AllTasks.h"
#include "tasks/DateUrgency.h"
#include "tasks/FlatTasksModel.h"
#include "tasks/ParsedTask.h"
#include "tasks/TaskGroupsModel.h"
#include "tasks/TaskSnapshot.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using TaskWorkspace::kNoteCount;
using TaskWorkspace::kTasksPerNote;
using TaskWorkspace::noteContent;

// One row per task, with its note beside it.
class FlatTaskModel : public QAbstractListModel
{
public:
    enum Role { TitleRole = Qt::UserRole + 1, CompletedRole, PriorityRole, DueDateRole };

    // Parses the notes into one flat list and records, row by row, which note each task came from.
    // The note pointers are borrowed, so the notes must outlive the model's use of them.
    void reset(const std::vector<std::unique_ptr<Note>> &notes)
    {
        beginResetModel();
        m_tasks.clear();
        m_notes.clear();
        // Room for ten tasks a note, 50,000 for the whole workspace, so the lists need not grow
        // while they are filled.
        m_tasks.reserve(qsizetype(notes.size()) * kTasksPerNote);
        m_notes.reserve(m_tasks.capacity());
        for (const auto &note : notes) {
            ParsedTask::parseAppending(note->content(), note->id(), m_tasks);
            // The difference in length is the number of tasks this note has just added, and its
            // pointer is repeated that often. With ten tasks a note, the first gives 10 - 0 and
            // the second 20 - 10. A note without tasks adds nothing, and both lists end each pass
            // equally long.
            m_notes.insert(m_notes.size(), m_tasks.size() - m_notes.size(), note.get());
        }
        endResetModel();
    }

    // The list is flat, so a valid parent, which would be one of its rows, has no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_tasks.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_tasks.size())
            return {};
        const ParsedTask &task = m_tasks.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case TitleRole: return task.title();
        case CompletedRole: return task.isCompleted();
        case PriorityRole: return int(task.priority());
        // A task without a due date gives an invalid QVariant, not an invalid date.
        case DueDateRole: return task.dueDay() ? QVariant(*task.dueDay()) : QVariant();
        }
        return {};
    }

private:
    QList<ParsedTask> m_tasks;
    // Runs parallel to m_tasks: the entry at a row is the note of the task at that row.
    QList<Note *> m_notes;
};

// Made on the first call and kept until the program ends. The benchmarks call it ahead of their
// timed loops, so making the notes is not measured. They all share these notes, so one that edits
// a note has to put it back.
const std::vector<std::unique_ptr<Note>> &workspace()
{
    static const std::vector<std::unique_ptr<Note>> notes = [] {
        std::vector<std::unique_ptr<Note>> made;
        made.reserve(kNoteCount);
        for (int n = 0; n < kNoteCount; ++n)
            made.push_back(std::make_unique<Note>(QStringLiteral("Project %1").arg(n), noteContent(n), std::nullopt));
        return made;
    }();
    return notes;
}

void BM_ParseAllTasks(benchmark::State &state)
{
    const auto &notes = workspace();
    qsizetype tasks = 0;
    for (auto _ : state) {
        // Starts again in each iteration, so the counter shows the tasks of one pass and not the
        // sum of them all.
        tasks = 0;
        for (const auto &note : notes)
            tasks += ParsedTask::parse(note.get()).size();
        benchmark::DoNotOptimize(tasks);
    }
    state.counters["tasks"] = double(tasks);
}
BENCHMARK(BM_ParseAllTasks)->Unit(benchmark::kMillisecond);

void BM_ParseAllTasksIntoFlatModel(benchmark::State &state)
{
    const auto &notes = workspace();
    // The model outlives the iterations: from the second one on, reset() replaces a full list, as
    // a view's refresh does.
    FlatTaskModel model;
    for (auto _ : state) {
        model.reset(notes);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["tasks"] = double(model.rowCount());
}
BENCHMARK(BM_ParseAllTasksIntoFlatModel)->Unit(benchmark::kMillisecond);

// Rating every due date against today, as the overdue count and the rows do.
void BM_RateAllDueDates(benchmark::State &state)
{
    const auto &notes = workspace();
    QList<ParsedTask> all;
    // Parsed before the loop, so that only the rating is timed.
    for (const auto &note : notes)
        all += ParsedTask::parse(note.get());
    for (auto _ : state) {
        // A new rater in each iteration, so the cost of setting one up is part of the figure.
        const DateUrgencyRater rater;
        int overdue = 0;
        for (const ParsedTask &task : all)
            overdue += rater.urgencyOfDay(task.dueDay()) == DateUrgency::Overdue;
        benchmark::DoNotOptimize(overdue);
    }
}
BENCHMARK(BM_RateAllDueDates)->Unit(benchmark::kMillisecond);

// Pointers into workspace(), which keeps ownership; they stay valid for as long as the program
// runs its benchmarks.
QList<Note *> notePointers()
{
    QList<Note *> list;
    for (const auto &note : workspace())
        list.append(note.get());
    return list;
}

// The view's snapshot alone: every note parsed once, filtered, grouped or
// sorted, counted.
void BM_BuildTaskSnapshot(benchmark::State &state)
{
    const QList<Note *> notes = notePointers();
    // forEachSortMode passes the mode as an integer argument; this turns it back into the enum.
    const auto mode = TaskSortMode(state.range(0));
    qsizetype listed = 0;
    for (auto _ : state) {
        const TaskSnapshot snapshot = TaskSnapshot::build(notes, TaskFilter::All, mode, DateUrgencyRater());
        listed = snapshot.entries().size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["tasks"] = double(listed);
}
BENCHMARK(BM_BuildTaskSnapshot)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

// The snapshot and the model the list shows (grouped by note, or flat),
// built from nothing.
void BM_BuildViewModel(benchmark::State &state)
{
    const QList<Note *> notes = notePointers();
    const auto mode = TaskSortMode(state.range(0));
    // Read once, so that every iteration rates against the same day, even when the run passes
    // midnight.
    const QDate today = QDate::currentDate();
    int rows = 0;
    for (auto _ : state) {
        auto snapshot = std::make_shared<const TaskSnapshot>(
            TaskSnapshot::build(notes, TaskFilter::All, mode, DateUrgencyRater(today)));
        if (isFlat(mode)) {
            // The model lives only inside the branch, so making and destroying it counts towards
            // each iteration.
            FlatTasksModel model;
            model.setSnapshot(std::move(snapshot));
            rows = model.rowCount();
        } else {
            TaskGroupsModel model;
            model.setSnapshot(std::move(snapshot));
            rows = model.rowCount();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BuildViewModel)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

// One task ticked: the snapshot is rebuilt and the model, whose rows stay,
// updates the rows that changed.
void BM_UpdateViewModelAfterOneTick(benchmark::State &state)
{
    const QList<Note *> notes = notePointers();
    const auto mode = TaskSortMode(state.range(0));
    const QDate today = QDate::currentDate();
    Note *ticked = notes.at(notes.size() / 2);
    const QString open = ticked->content();
    QString done = open;
    // Ticks the note's first open task; both marks are six characters long, so the rest of the
    // text stays as it was. In the middle note, 2500, item 25000 is already done (a multiple of
    // five), so item 25001 is the one that changes.
    done.replace(done.indexOf(QStringLiteral("- [ ] ")), 6, QStringLiteral("- [x] "));
    const auto build = [&] {
        return std::make_shared<const TaskSnapshot>(
            TaskSnapshot::build(notes, TaskFilter::All, mode, DateUrgencyRater(today)));
    };
    FlatTasksModel flat;
    TaskGroupsModel groups;
    // Both models are filled before the loop, so the first timed update already meets existing
    // rows.
    flat.setSnapshot(build());
    groups.setSnapshot(build());
    bool toggled = false;
    for (auto _ : state) {
        // Alternates between the two texts, so each iteration brings a real change: ticked in the
        // first, open again in the second.
        toggled = !toggled;
        ticked->setContent(toggled ? done : open);
        if (isFlat(mode))
            flat.setSnapshot(build());
        else
            groups.setSnapshot(build());
    }
    // After an odd number of iterations the task would be left ticked, and the next mode or
    // benchmark would start from a different workspace.
    ticked->setContent(open);
}
BENCHMARK(BM_UpdateViewModelAfterOneTick)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

// The whole path of the view after a change, through the live note query
// of a store: reading the notes in their order and rebuilding the snapshot.
void BM_AllTasksRebuildFromStore(benchmark::State &state)
{
    // A store of its own, written anew for each run of this function and before the timed loop;
    // the notes of workspace() are not touched.
    TaskWorkspace::Store store;
    // Must come before context(), which dereferences the container and has none when the store did
    // not open.
    if (!store.isOpen()) {
        state.SkipWithError("the store did not open");
        return;
    }
    ModelContext *context = store.context();
    AllTasks tasks(context);
    tasks.setSortMode(TaskSortMode(state.range(0)));
    Note *ticked = tasks.notes()->at(kNoteCount / 2);
    for (auto _ : state) {
        // The same text is set again, so the tasks listed are the same in every iteration.
        ticked->setContent(ticked->content());
        // Called directly, because no event loop runs between the iterations.
        tasks.refresh();
        benchmark::DoNotOptimize(tasks.snapshot()->entries().size());
    }
    state.counters["tasks"] = double(tasks.snapshot()->entries().size());
}
BENCHMARK(BM_AllTasksRebuildFromStore)->Apply(TaskWorkspace::forEachSortMode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() has taken out the library's own options by now, so whatever is left is unknown,
    // and a mistyped option ends the program before the long runs begin.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
