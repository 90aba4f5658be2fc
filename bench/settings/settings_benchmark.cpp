// What a keystroke in the AI tab's self-description costs: the text goes into
// the settings record and the store is saved, in a store of 10,000 notes.
// Goal: under 2 ms at the 99th percentile.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/settings/settings_benchmark

#include "ai/GeminiService.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/ServiceSettings.h"
#include "platform/store/ModelContainer.h"
#include "settings/widgets/AISettingsView.h"
#include "shell/AnalyticsService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Types one letter per iteration into the real AI tab and times each key by itself, since a
// percentile needs the single times and not their mean.
void BM_AiTabKeystroke(benchmark::State &state)
{
    // Declared first so that it is destroyed last: the view goes before the gateway and the
    // container it works on, and the folder only after the store in it has been let go.
    QTemporaryDir dir;
    qputenv("QUILLET_HOME", dir.path().toUtf8());
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(),
                                            ModelConfiguration{dir.filePath(QStringLiteral("Quillet.store"))}, &error);
    ModelContext *ctx = container->mainContext();
    ctx->setAutosaveEnabled(false);
    for (int i = 0; i < 10000; ++i)
        ctx->insert(new Note(QStringLiteral("Note %1").arg(i), QString(4000, u'x'), std::nullopt));
    ctx->save();
    GeminiService gateway(ServiceSettings::shared(), AnalyticsService::shared());
    AISettingsView view(ctx, gateway);
    view.show();
    auto *editor = view.findChild<QPlainTextEdit *>(QStringLiteral("userContext"));
    QList<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The key's press and release are delivered directly, so the time covers what the handlers
        // do before they return.
        QTest::keyClick(editor, Qt::Key_A);
        times.append(timer.nsecsElapsed() / 1e6);
    }
    // Ascending order turns an index into a rank: with 500 times, index 250 is the median and
    // index 495 the 99th percentile.
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times.value(times.size() / 2);
    state.counters["p99_ms"] = times.value(qsizetype(times.size() * 0.99));
}
// The fixed count keeps those ranks the same from run to run.
BENCHMARK(BM_AiTabKeystroke)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
