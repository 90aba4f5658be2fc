// How long the application takes from opening its store to the first paint of
// its main window, with 10,000 notes (2 KB of content each) in the store and
// the last selected note to restore. Target: under one second.
//
//   ./build/bench/startup/startup_benchmark [--benchmark_filter=...]
//
// Each iteration opens the store, makes the app state and the application,
// shows the main window and waits for its first paint; closing everything
// again is not timed. The first iteration is also reported on its own, plus
// the time to create the QApplication, as the cold start of a real launch
// (fonts, icon theme and styles loaded for the first time). Runs under the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/MainWindowController.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "model/AppSettings.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContainer.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kNoteCount = 10000;
constexpr int kContentBytes = 2048;
constexpr int kFolderCount = 20;
constexpr double kTargetMs = 1000;

double g_applicationMs = 0;
std::vector<double> g_samplesMs;

// The fixture store, written once.
void buildStore()
{
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{AppPaths::storePath()}, &error);
    if (!container) {
        std::fprintf(stderr, "Cannot create the store: %s\n", qPrintable(error.description()));
        std::exit(1);
    }
    ModelContext *context = container->mainContext();
    context->setAutosaveEnabled(false);
    context->insert(new AppSettings());
    QList<QUuid> folders;
    for (int i = 0; i < kFolderCount; ++i) {
        auto *folder = new Folder(QStringLiteral("Folder %1").arg(i), QStringLiteral("folder"),
                                  QStringLiteral("#007AFF"), std::nullopt, i);
        context->insert(folder);
        folders.append(folder->id());
    }
    const QString content = QString(kContentBytes, u'x');
    Note *last = nullptr;
    for (int i = 0; i < kNoteCount; ++i) {
        last = new Note(QStringLiteral("Note %1").arg(i), content, folders.at(i % kFolderCount));
        context->insert(last);
    }
    if (!context->save(&error)) {
        std::fprintf(stderr, "Cannot save the store: %s\n", qPrintable(error.description()));
        std::exit(1);
    }
    Preferences::shared().reopen();
    AppState state;
    state.setSidebarSelection(AppState::SidebarItem::folder(folders.constFirst()));
    state.selectNote(last);
}

// One launch: store to first paint, in milliseconds.
double launchOnce()
{
    QElapsedTimer timer;
    timer.start();
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{AppPaths::storePath()}, &error);
    AppState state;
    auto app = std::make_unique<QuilletApp>(container.get(), &state);
    QEventLoop loop;
    QObject::connect(app->mainWindow(), &MainWindow::firstPainted, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    app->start({});
    loop.exec();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (!app->mainWindowController()->currentNote()) {
        std::fprintf(stderr, "The remembered note was not restored\n");
        std::exit(1);
    }
    app.reset();
    container.reset();
    QCoreApplication::processEvents();
    return elapsed;
}

void BM_StartToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        const double ms = launchOnce();
        g_samplesMs.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["notes"] = kNoteCount;
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void printSummary()
{
    if (g_samplesMs.empty())
        return;
    std::vector<double> sorted = g_samplesMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.at(sorted.size() / 2);
    const double cold = g_applicationMs + g_samplesMs.front();
    std::printf("\nStart to first paint with %d notes (target %.0f ms):\n", kNoteCount, kTargetMs);
    std::printf("  cold start (QApplication %.1f ms + first launch %.1f ms): %.1f ms  %s\n", g_applicationMs,
                g_samplesMs.front(), cold, cold < kTargetMs ? "ok" : "OVER TARGET");
    std::printf("  warm launches: median %.1f ms, best %.1f ms, worst %.1f ms  %s\n", median, sorted.front(),
                sorted.back(), median < kTargetMs ? "ok" : "OVER TARGET");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("QUILLET_HOME", root.path().toUtf8());

    QElapsedTimer applicationTimer;
    applicationTimer.start();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    Translations::install();
    g_applicationMs = applicationTimer.nsecsElapsed() / 1e6;

    buildStore();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
