// Our Markdown reader and writer against QTextDocument's own Markdown import
// (md4c) and export, on the same generated note bodies of 1,000, 10,000 and
// 50,000 lines: inline marks, tasks, lists, headings, quotes, and a table
// every 200 lines; and on a set of real-world-shaped documents (READMEs, long
// changelogs with nested lists and links, API pages with code and tables,
// library API references and release notes thick with code spans and links,
// manuals, link lists, image pages, wide tables, HTML blocks, code listings,
// meeting notes: RealWorldMarkdown.h). Prints the ratios of the CPU times at the end (below
// 1: ours is faster); the CPU time, so that a busy machine does not skew them.
// With --benchmark_repetitions the ratios are of the medians; on a shared
// machine add --benchmark_enable_random_interleaving=true, so that a busy
// spell does not fall on one side only. Qt's Markdown export asks the font
// database whether each format's font is fixed-pitch: its one-time set-up
// is done before any measurement (warmUp), so that no figure carries it.
// writer-instructions.sh counts, with callgrind, the instructions the writer
// and toMarkdown() take on the real-world-shaped documents: figures that a
// busy machine does not change.

#include "RealWorldMarkdown.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <set>

namespace {

QString generatedBody(int lineCount)
{
    QStringList lines;
    lines.reserve(lineCount);
    for (int i = 0; lines.size() < lineCount; ++i) {
        if (i % 200 == 0 && lines.size() + 4 <= lineCount) {
            lines << "| Name | Owner | Due |"
                  << "| --- | --- | --- |" << QString("| Row %1 | Ana | 2025-01-01 |").arg(i)
                  << "| Second | Luis | soon |";
            continue;
        }
        const QString n = QString::number(i);
        switch (i % 10) {
        case 0: lines << "## Section " + n; break;
        case 1: lines << "Some **bold** text with *italic* and `code` in line " + n + "."; break;
        case 2: lines << "- [ ] Task " + n + " @p(high) @due(2025-06-01)"; break;
        case 3: lines << "- [x] Done task " + n; break;
        case 4: lines << "- bullet item with a [link](https://example.com/" + n + ")"; break;
        case 5: lines << "1. numbered item " + n; break;
        case 6: lines << "> a quote line " + n; break;
        case 7: lines << "Plain text line number " + n + " with some more words to make it a realistic line."; break;
        case 8: lines << QString(); break;
        default: lines << "~~struck~~ and plain words " + n; break;
        }
    }
    return lines.join(u'\n');
}

const QString &body(int lineCount)
{
    static std::map<int, QString> bodies;
    auto found = bodies.find(lineCount);
    if (found == bodies.end())
        found = bodies.emplace(lineCount, generatedBody(lineCount)).first;
    return found->second;
}

NotesMarkdownReader::Context readerContext()
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    return context;
}

void BM_Reader(benchmark::State &state)
{
    const QString &text = body(int(state.range(0)));
    QTextDocument document;
    NotesMarkdownReader reader(readerContext());
    for (auto _ : state)
        reader.read(text, &document);
    state.counters["blocks"] = document.blockCount();
}

// The reader's styling alone, without the document: what the reader's own
// work costs next to the document's insertions.
void BM_ReaderStyling(benchmark::State &state)
{
    const QString &text = body(int(state.range(0)));
    NotesMarkdownReader reader(readerContext());
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.styledLines(text));
}

// The document's insertions alone, of lines styled beforehand: the part of
// the reader's time that is the document's own, whatever the styling costs.
void BM_ReaderInsertion(benchmark::State &state)
{
    NotesMarkdownReader reader(readerContext());
    const QList<StyledLine> lines = reader.styledLines(body(int(state.range(0))));
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    for (auto _ : state) {
        document.clear();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        auto placement = NotesMarkdownReader::Placement::IntoCurrentBlock;
        for (const StyledLine &line : lines) {
            reader.insertLine(cursor, line, placement);
            placement = NotesMarkdownReader::Placement::NewBlock;
        }
        cursor.endEditBlock();
    }
    state.counters["blocks"] = document.blockCount();
}

void BM_QtSetMarkdown(benchmark::State &state)
{
    const QString &text = body(int(state.range(0)));
    QTextDocument document;
    for (auto _ : state)
        document.setMarkdown(text);
    state.counters["blocks"] = document.blockCount();
}

void BM_Writer(benchmark::State &state)
{
    QTextDocument document;
    NotesMarkdownReader(readerContext()).read(body(int(state.range(0))), &document);
    for (auto _ : state)
        benchmark::DoNotOptimize(NotesMarkdownWriter::markdown(&document));
}

void BM_QtToMarkdown(benchmark::State &state)
{
    QTextDocument document;
    document.setMarkdown(body(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.toMarkdown());
}

// The same four on each real-world-shaped document (the argument is its index).
const QString &realWorld(const benchmark::State &state)
{
    return RealWorldMarkdown::documents().at(state.range(0)).text;
}

void BM_RealWorldReader(benchmark::State &state)
{
    QTextDocument document;
    NotesMarkdownReader reader(readerContext());
    for (auto _ : state)
        reader.read(realWorld(state), &document);
    state.SetLabel(RealWorldMarkdown::documents().at(state.range(0)).name.toStdString());
    state.counters["blocks"] = document.blockCount();
}

void BM_RealWorldSetMarkdown(benchmark::State &state)
{
    QTextDocument document;
    for (auto _ : state)
        document.setMarkdown(realWorld(state));
    state.SetLabel(RealWorldMarkdown::documents().at(state.range(0)).name.toStdString());
}

void BM_RealWorldWriter(benchmark::State &state)
{
    QTextDocument document;
    NotesMarkdownReader(readerContext()).read(realWorld(state), &document);
    for (auto _ : state)
        benchmark::DoNotOptimize(NotesMarkdownWriter::markdown(&document));
    state.SetLabel(RealWorldMarkdown::documents().at(state.range(0)).name.toStdString());
    state.counters["blocks"] = document.blockCount();
}

void BM_RealWorldToMarkdown(benchmark::State &state)
{
    QTextDocument document;
    document.setMarkdown(realWorld(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.toMarkdown());
    state.SetLabel(RealWorldMarkdown::documents().at(state.range(0)).name.toStdString());
}

// QUILLET_BENCH_ITERATIONS=n runs each document exactly n times: for
// instruction counts under callgrind, where the cost of one call is the
// difference between two such runs (one-time set-up left out).
void realWorldDocuments(benchmark::internal::Benchmark *benchmark)
{
    for (qsizetype i = 0; i < RealWorldMarkdown::documents().size(); ++i)
        benchmark->Arg(i);
    benchmark->Unit(benchmark::kMillisecond);
    if (const int iterations = qEnvironmentVariableIntValue("QUILLET_BENCH_ITERATIONS"); iterations > 0)
        benchmark->Iterations(iterations);
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Reader)->Apply(sizes);
BENCHMARK(BM_ReaderStyling)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderInsertion)->Apply(sizes);
BENCHMARK(BM_QtSetMarkdown)->Apply(sizes);
BENCHMARK(BM_Writer)->Apply(sizes);
BENCHMARK(BM_QtToMarkdown)->Apply(sizes);
BENCHMARK(BM_RealWorldReader)->Apply(realWorldDocuments);
BENCHMARK(BM_RealWorldSetMarkdown)->Apply(realWorldDocuments);
BENCHMARK(BM_RealWorldWriter)->Apply(realWorldDocuments);
BENCHMARK(BM_RealWorldToMarkdown)->Apply(realWorldDocuments);

// The one-time set-up of both sides, on a small document: the font
// database toMarkdown() consults, the reader's and writer's own tables.
void warmUp()
{
    const QString text = QStringLiteral("# Title\n\n- **bold** *italic* `code` [link](https://example.com)\n");
    QTextDocument qtDocument;
    qtDocument.setMarkdown(text);
    benchmark::DoNotOptimize(qtDocument.toMarkdown());
    QTextDocument document;
    NotesMarkdownReader(readerContext()).read(text, &document);
    benchmark::DoNotOptimize(NotesMarkdownWriter::markdown(&document));
}

// Keeps each run's CPU time per iteration (the median over repetitions when
// there are several), to print the ratios afterwards.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Without the "/iterations:n" a fixed count adds.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    times[name] = run.GetAdjustedCPUTime();
                    medians.insert(name);
                }
            } else if (!medians.contains(name)) {
                times[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        std::printf("\nratio = ours / Qt's (below 1: ours is faster)\n");
        for (const char *size : {"1000", "10000", "50000"}) {
            const auto ratio = [&](const char *ours, const char *theirs) {
                const auto a = times.find(std::string(ours) + "/" + size);
                const auto b = times.find(std::string(theirs) + "/" + size);
                return a == times.end() || b == times.end() || b->second == 0 ? 0.0 : a->second / b->second;
            };
            std::printf(
                "%6s lines: reader / setMarkdown = %.2f (its insertions alone %.2f), writer / toMarkdown = %.2f\n",
                size, ratio("BM_Reader", "BM_QtSetMarkdown"), ratio("BM_ReaderInsertion", "BM_QtSetMarkdown"),
                ratio("BM_Writer", "BM_QtToMarkdown"));
        }
        std::printf("\nreal-world-shaped documents:\n");
        double sums[4] = {0, 0, 0, 0};
        const char *names[4] = {"BM_RealWorldReader", "BM_RealWorldSetMarkdown", "BM_RealWorldWriter",
                                "BM_RealWorldToMarkdown"};
        const QList<RealWorldMarkdown::Document> &documents = RealWorldMarkdown::documents();
        for (qsizetype i = 0; i < documents.size(); ++i) {
            double time[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const auto found = times.find(std::string(names[k]) + "/" + std::to_string(i));
                time[k] = found == times.end() ? 0 : found->second;
                sums[k] += time[k];
            }
            std::printf("%28s (%6lld lines): reader / setMarkdown = %.2f, writer / toMarkdown = %.2f\n",
                        qPrintable(documents.at(i).name), qlonglong(documents.at(i).text.count(u'\n') + 1),
                        time[1] > 0 ? time[0] / time[1] : 0.0, time[3] > 0 ? time[2] / time[3] : 0.0);
        }
        std::printf("%28s: reader / setMarkdown = %.2f, writer / toMarkdown = %.2f (sums of the times)\n", "all",
                    sums[1] > 0 ? sums[0] / sums[1] : 0.0, sums[3] > 0 ? sums[2] / sums[3] : 0.0);
    }

    std::map<std::string, double> times;
    std::set<std::string> medians; // names whose time is a median
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    warmUp();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
