// What typing into the note list's search costs on stores of 10,000 and
// 100,000 notes of realistic text (2 KB to 20 KB, see RealisticNotes.h), with
// the note list view attached and painted after every keystroke, as a user
// meets it. Goals: p95 per keystroke under 30 ms on 10,000 notes and under
// 50 ms on 100,000, from the first paint on.
//
//   ./build-rel/bench/notelist/notelist_benchmark [--benchmark_filter=...]
//
// Each store is opened fresh, the view shown and painted; then, as the
// application does at its first paint, the reading of the notes' text starts
// on its worker, and the queries are typed at once, letter by letter, every
// 20 ms, until that reading is done: these are the first keystrokes after the
// start (reported apart, with the longest pause of the event loop between
// keystrokes). The benchmark then goes on typing with everything read.
// QUILLET_BENCH_STORES=<folder> keeps the stores between runs (shared with
// the start-up benchmark).

#include "../RealisticNotes.h"
#include "notelist/NoteListModel.h"
#include "notelist/widgets/NoteListView.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "shell/AppState.h"
#include "shell/NoteFigures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

// Three-letter queries as a user types them: prefixes of common and rare
// words, and letters that occur in no note.
const char *const kQueries[] = {"mee", "bud", "pro", "tea", "inv", "gui", "zot", "kal",
                                "xyq", "qzj", "the", "ing", "rep", "fli", "kos", "wbz"};

// The processor time of the calling thread: on a shared machine a turn's
// wall time also holds the time other processes took the processor.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::unique_ptr<ModelContainer> openStore(const QString &path)
{
    StoreError error;
    std::unique_ptr<ModelContainer> container =
        ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
    if (container)
        container->mainContext()->setAutosaveEnabled(false);
    else
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(error.description()));
    return container;
}

// Per size: the store, opened once, with the note list view on screen.
struct Fixture
{
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<NoteListView> view;
    NoteListModel *model = nullptr;
    std::vector<double> startKeystrokes; // typed while the notes' text was being read
    double longestStallMs = 0;           // the longest turn of the event loop meanwhile
    double longestStallCpuMs = 0;        // the same in the main thread's processor time
    double readMs = 0;                   // from the start until every note's text was read
};

struct KeystrokeFigures
{
    std::vector<double> typed; // each letter of a query
    std::vector<double> third; // the third letter only
    std::vector<double> cleared;
    // Per query: the slowest time seen for each letter, and the notes listed.
    std::map<QString, std::array<double, 3>> byQuery;
    std::map<QString, qsizetype> listedByQuery;
};

// A keystroke as the user meets it: the search text set and the view painted.
double timedKeystroke(Fixture &fixture, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    fixture.view->setSearchText(text);
    fixture.view->repaint();
    benchmark::DoNotOptimize(fixture.model->rows().size());
    return double(timer.nsecsElapsed()) / 1e6;
}

class Fixtures
{
public:
    static Fixtures &shared()
    {
        static Fixtures fixtures;
        return fixtures;
    }

    Fixture *fixture(int notes)
    {
        auto it = m_fixtures.find(notes);
        if (it != m_fixtures.end())
            return it->second.get();
        auto fixture = std::make_unique<Fixture>();
        const QString home = QDir(m_stores).filePath(QStringLiteral("notes-%1-x1").arg(notes));
        QDir().mkpath(home);
        const QString path = QDir(home).filePath(QStringLiteral("Quillet.store"));
        if (!QFile::exists(path)) {
            std::fprintf(stderr, "Writing a store of %d notes...\n", notes);
            if (!RealisticNotes::write(path, notes)) {
                m_fixtures[notes] = nullptr;
                return nullptr;
            }
        }
        if (!(fixture->container = openStore(path))) {
            m_fixtures[notes] = nullptr;
            return nullptr;
        }
        fixture->appState = std::make_unique<AppState>();
        ModelContext *context = fixture->container->mainContext();
        fixture->view = std::make_unique<NoteListView>(context, fixture->appState.get());
        fixture->model = fixture->view->model();
        fixture->view->resize(360, 800);
        fixture->view->show();
        fixture->view->repaint();
        QCoreApplication::processEvents();
        typeWhileReading(*fixture, NoteFigures::of(context));
        m_fixtures[notes] = std::move(fixture);
        return m_fixtures[notes].get();
    }

    KeystrokeFigures &figures(int notes) { return m_figures[notes]; }
    const std::map<int, KeystrokeFigures> &allFigures() const { return m_figures; }
    const std::map<int, std::unique_ptr<Fixture>> &all() const { return m_fixtures; }
    // The views and stores go while the application still runs.
    void close() { m_fixtures.clear(); }

private:
    Fixtures()
    {
        m_stores = qEnvironmentVariable("QUILLET_BENCH_STORES");
        if (m_stores.isEmpty())
            m_stores = m_dir.path();
        qputenv("QUILLET_HOME", m_dir.path().toUtf8());
    }

    // From the first paint: the reading starts, and the user types at once,
    // one letter every 20 ms, until everything has been read.
    static void typeWhileReading(Fixture &fixture, NoteFigures *figures)
    {
        QElapsedTimer reading;
        reading.start();
        figures->start();
        size_t round = 0;
        while (!figures->isLoaded()) {
            const QString query = QString::fromLatin1(kQueries[round++ % std::size(kQueries)]);
            for (int letters = 0; letters <= query.size() && !figures->isLoaded(); ++letters) {
                fixture.startKeystrokes.push_back(timedKeystroke(fixture, query.left(letters)));
                QElapsedTimer pause;
                pause.start();
                while (pause.elapsed() < 20) {
                    QElapsedTimer turn;
                    turn.start();
                    const double cpu = threadCpuMs();
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    fixture.longestStallMs = std::max(fixture.longestStallMs, double(turn.nsecsElapsed()) / 1e6);
                    fixture.longestStallCpuMs = std::max(fixture.longestStallCpuMs, threadCpuMs() - cpu);
                }
            }
        }
        fixture.readMs = double(reading.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        timedKeystroke(fixture, QString());
    }

    QTemporaryDir m_dir;
    QString m_stores;
    std::map<int, std::unique_ptr<Fixture>> m_fixtures;
    std::map<int, KeystrokeFigures> m_figures;
};

// One iteration types one query letter by letter; the time reported is per
// typed letter. Clearing the field afterwards is timed apart.
void BM_TypeThreeLetterQuery(benchmark::State &state)
{
    const int notes = int(state.range(0));
    Fixture *fixture = Fixtures::shared().fixture(notes);
    if (!fixture) {
        state.SkipWithError("the fixture store could not be written");
        return;
    }
    KeystrokeFigures &figures = Fixtures::shared().figures(notes);
    size_t round = 0;
    qint64 listed = 0;
    for (auto _ : state) {
        const QString query = QString::fromLatin1(kQueries[round++ % std::size(kQueries)]);
        double total = 0;
        for (int letters = 1; letters <= query.size(); ++letters) {
            const double ms = timedKeystroke(*fixture, query.left(letters));
            figures.typed.push_back(ms);
            double &slowest = figures.byQuery[query][size_t(letters - 1)];
            slowest = std::max(slowest, ms);
            if (letters == 3)
                figures.third.push_back(ms);
            total += ms;
        }
        listed += fixture->model->rows().size();
        figures.listedByQuery[query] = fixture->model->rows().size();
        state.SetIterationTime(total / 1e3 / query.size());
        figures.cleared.push_back(timedKeystroke(*fixture, QString()));
    }
    state.counters["listed_per_query"] = benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_TypeThreeLetterQuery)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3 * int(std::size(kQueries)));

double mean(const std::vector<double> &values)
{
    if (values.empty())
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(std::min<double>(double(values.size() - 1), std::ceil(p * double(values.size())) - 1))];
}

void printSummary()
{
    std::printf("\nNote list search with the view attached, per keystroke (milliseconds)\n");
    std::printf("%-8s %-22s %8s %8s %8s %8s %8s %10s %8s\n", "notes", "when", "count", "mean", "p95", "worst", "target",
                "stall", "");
    for (const auto &[notes, fixture] : Fixtures::shared().all()) {
        if (!fixture)
            continue;
        const double target = notes <= 10000 ? 30.0 : 50.0;
        const auto row = [&, notes = notes](const char *when, const std::vector<double> &typed, const QString &stall) {
            const double p95 = percentile(typed, 0.95);
            std::printf("%-8d %-22s %8zu %8.2f %8.2f %8.2f %8.0f %10s %8s\n", notes, when, typed.size(), mean(typed),
                        p95, worst(typed), target, qPrintable(stall), p95 < target ? "ok" : "MISSED");
        };
        row("from the first paint", fixture->startKeystrokes,
            QStringLiteral("%1/%2").arg(fixture->longestStallMs, 0, 'f', 1).arg(fixture->longestStallCpuMs, 0, 'f', 1));
        const auto typed = Fixtures::shared().allFigures().find(notes);
        if (typed != Fixtures::shared().allFigures().end())
            row("everything read", typed->second.typed, QString());
        std::printf("%-8s (the notes' text was read in %.0f ms after the first paint; stall: the longest turn of the\n"
                    "%-8s  event loop between keystrokes meanwhile, wall/main-thread processor time)\n",
                    "", fixture->readMs, "");
    }
    for (const auto &[notes, figures] : Fixtures::shared().allFigures()) {
        std::printf("\n%d notes, slowest time per letter of each query (ms), and notes listed after it\n", notes);
        for (const auto &[query, letters] : figures.byQuery) {
            std::printf("  %-5s %8.2f %8.2f %8.2f %10lld\n", qPrintable(query), letters[0], letters[1], letters[2],
                        qint64(figures.listedByQuery.at(query)));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Translations::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    Fixtures::shared().close();
    return 0;
}
