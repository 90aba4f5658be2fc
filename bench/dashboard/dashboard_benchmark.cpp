// The dashboard's data built from cold against TaskSnapshot::build over the
// same notes; the home screen's first paint with seven cards; the recompute
// and repaint after one note is edited. Notes of about 4 KB with ten
// checklist lines each. Run with QT_QPA_PLATFORM=offscreen.
#include "../tasks/TaskWorkspace.h"
#include "ai/GeminiService.h"
#include "dashboard/DashboardEnvironment.h"
#include "dashboard/DashboardModel.h"
#include "dashboard/DashboardSummary.h"
#include "dashboard/widgets/DashboardView.h"
#include "editor/MainQueue.h"
#include "google/CalendarSyncManager.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "tasks/TaskSnapshot.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// The task workspace's note (ten checklist lines among other lines) grown
// to about 4 KB with paragraphs.
QString noteContent(int n)
{
    QString content = TaskWorkspace::noteContent(n);
    while (content.size() < 4000)
        content += QStringLiteral("A closing paragraph with a few more words about what was said.\n");
    return content;
}

class Workspace
{
public:
    explicit Workspace(int notes)
    {
        qputenv("QUILLET_HOME", m_dir.path().toUtf8());
        StoreError error;
        m_container = ModelContainer::create(
            QuilletSchema::schema(), ModelConfiguration{m_dir.filePath(QStringLiteral("Quillet.store"))}, &error);
        ModelContext *context = m_container->mainContext();
        context->setAutosaveEnabled(false);
        for (int n = 0; n < notes; ++n) {
            auto *note = new Note(QStringLiteral("Meeting %1").arg(n), noteContent(n), std::nullopt);
            note->setUpdatedAt(Date::now().addingTimeInterval(-60.0 * n));
            context->insert(note);
        }
        context->save();
    }

    ModelContext *context() const { return m_container->mainContext(); }
    QList<Note *> notes() const
    {
        LiveQuery<Note> query(context(), {{}, {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}});
        QList<Note *> list;
        for (Record *record : query.records())
            list.append(static_cast<Note *>(record));
        return list;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
};

void BM_TaskSnapshotBuild(benchmark::State &state)
{
    Workspace workspace(int(state.range(0)));
    const QList<Note *> notes = workspace.notes();
    for (auto _ : state) {
        TaskSnapshot snapshot = TaskSnapshot::build(notes, TaskFilter::All, TaskSortMode::ByDate, DateUrgencyRater());
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_TaskSnapshotBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every card's data from nothing: each note's text read again.
void BM_DashboardFiguresCold(benchmark::State &state)
{
    Workspace workspace(int(state.range(0)));
    const QList<Note *> notes = workspace.notes();
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        // The texts stay until the figures are made.
        std::vector<DashboardModel::NoteTextPointer> texts;
        texts.reserve(size_t(notes.size()));
        DashboardFigures figures =
            DashboardModel::compute(notes, now, [&texts](Note *note) -> const DashboardModel::NoteText & {
                texts.push_back(DashboardModel::readText(note));
                return *texts.back();
            });
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_DashboardFiguresCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One note edited: the model reads that note again and recomputes.
void BM_DashboardRecomputeAfterEdit(benchmark::State &state)
{
    Workspace workspace(int(state.range(0)));
    DashboardModel model(workspace.context());
    model.refresh(true);
    Note *note = workspace.notes().first();
    int n = 0;
    for (auto _ : state) {
        note->setContent(noteContent(++n));
        model.refresh();
        benchmark::DoNotOptimize(model.figures());
    }
}
BENCHMARK(BM_DashboardRecomputeAfterEdit)->Arg(10000)->Unit(benchmark::kMillisecond);

struct Screen
{
    explicit Screen(Workspace &workspace)
        : preferences(QDir(qEnvironmentVariable("QUILLET_HOME")).filePath(QStringLiteral("Quillet.conf"))),
          appState(preferences), settings(preferences), analytics(preferences), gateway(settings, analytics),
          model(workspace.context()), summary(&model, preferences, gateway)
    {
        environment.context = workspace.context();
        environment.appState = &appState;
        environment.preferences = &preferences;
        environment.model = &model;
        environment.summary = &summary;
        environment.calendar = &calendar;
        environment.queue = &MainQueue::shared();
    }

    Preferences preferences;
    AppState appState;
    ServiceSettings settings;
    AnalyticsService analytics;
    GeminiService gateway;
    DashboardModel model;
    DashboardSummary summary;
    CalendarSyncManager calendar;
    DashboardEnvironment environment;
};

// The home screen made, laid out and painted once, with seven cards.
void BM_HomeFirstPaint(benchmark::State &state)
{
    Workspace workspace(int(state.range(0)));
    Screen screen(workspace);
    QPixmap canvas(1200, 900);
    for (auto _ : state) {
        DashboardView view(screen.environment);
        view.resize(1200, 900);
        view.show();
        QCoreApplication::processEvents();
        view.render(&canvas);
        screen.model.refresh(true); // the next round starts from cold figures again
    }
}
BENCHMARK(BM_HomeFirstPaint)->Arg(10000)->Unit(benchmark::kMillisecond);

// The home screen on show over a workspace; edit() rewrites the newest note.
struct ShownHome
{
    explicit ShownHome(int notes) : workspace(notes), screen(workspace), view(screen.environment)
    {
        view.resize(1200, 900);
        view.show();
        QCoreApplication::processEvents();
        note = workspace.notes().first();
    }
    void edit() { note->setContent(noteContent(++edits)); }

    Workspace workspace;
    Screen screen;
    DashboardView view;
    Note *note = nullptr;
    int edits = 0;
    QPixmap canvas{1200, 900};
};

// One note edited while the home screen shows: recompute, cards and paint.
void BM_HomeRepaintAfterEdit(benchmark::State &state)
{
    ShownHome home(int(state.range(0)));
    for (auto _ : state) {
        home.edit();
        QCoreApplication::processEvents();
        home.view.render(&home.canvas);
    }
}
BENCHMARK(BM_HomeRepaintAfterEdit)->Arg(10000)->Unit(benchmark::kMillisecond);

// One note edited while the home screen shows: recompute and cards, no paint.
void BM_HomeCardsAfterEdit(benchmark::State &state)
{
    ShownHome home(int(state.range(0)));
    for (auto _ : state) {
        home.edit();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_HomeCardsAfterEdit)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole home screen painted, nothing changed.
void BM_HomePaintOnly(benchmark::State &state)
{
    ShownHome home(int(state.range(0)));
    for (auto _ : state)
        home.view.render(&home.canvas);
}
BENCHMARK(BM_HomePaintOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
