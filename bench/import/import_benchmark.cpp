// What importing from Granola costs.
//
//   ./build/bench/import/import_benchmark [--benchmark_filter=...]
//
// CSV: reading exports of 10 MB and 100 MB whose summaries and transcripts are
// quoted fields with commas, doubled quotes and line breaks, against strict
// UTF-8 decoding of the same bytes in the same run. Goal: the reader costs at
// most 3x the decoding and grows linearly with the size.
//
// API: a 1,000-note run against a local fake API (zero delays), against
// inserting the same notes and folders directly with the same saves (every
// tenth note and the end). Goal: at most 2x.

#include "LocalHttpServer.h"
#include "import/GranolaCsv.h"
#include "import/GranolaImportRun.h"
#include "import/StrictUtf8.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/store/ModelContainer.h"
#include "shell/AnalyticsService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Adds whole records until the target is reached, so the result may exceed it by part of a record;
// the 4,096 spare bytes hold that last one without a reallocation. Each record spans five physical
// lines, four of the breaks being inside quotes, so a reader that splits on line breaks would get
// it wrong. The dash and accented letters make the decoder handle multi-byte sequences.
QByteArray csvOfSize(qsizetype megabytes)
{
    const qsizetype target = megabytes * 1024 * 1024;
    QByteArray csv = "Title,Summary,Transcript,Date\n";
    csv.reserve(target + 4096);
    for (int row = 0; csv.size() < target; ++row) {
        csv += "Meeting " + QByteArray::number(row) + ",\"Agenda, notes and \"\"decisions\"\"\nSecond line of the";
        csv += " summary, with commas\nThird line — ünïcödé\",\"**You:** hello, team\n**Speaker:** fine, thanks\n";
        csv += "and a longer line of transcript text that goes on for a while\",2024-03-05T14:30:00Z\n";
    }
    return csv;
}

// The first call builds both texts, even if a filter selects one size, and this happens before the
// timed loop. Decoder and parser then read the very same bytes. An argument other than 10 gets the
// 100 MB text.
const QByteArray &csv(qsizetype megabytes)
{
    static QByteArray ten = csvOfSize(10);
    static QByteArray hundred = csvOfSize(100);
    return megabytes == 10 ? ten : hundred;
}

void BM_StrictUtf8Decode(benchmark::State &state)
{
    const QByteArray &bytes = csv(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(StrictUtf8::decode(bytes));
    // Reports throughput as well as time: equal bytes per second at 10 and 100 MB mean that the
    // cost grows linearly.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_StrictUtf8Decode)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Directly comparable with BM_StrictUtf8Decode at the same argument. Destroying the parsed result
// falls inside the timed loop, so it counts towards the cost.
void BM_GranolaCsvParse(benchmark::State &state)
{
    const QByteArray &bytes = csv(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(GranolaCsv::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_GranolaCsvParse)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

constexpr int kNotes = 1000;
// The code below picks a child with i % 10, so the number of children, kFolders / 2, must not fall
// below ten: children.at() would go past the end and notes would name folders that are not listed.
constexpr int kFolders = 20; // chains of two: ten roots, each with one child

// A new, empty store for each iteration. The container is declared after the directory, so it is
// destroyed before the directory is removed. With autosave off, disk writes come from explicit
// saves, which the comparison of the two note benchmarks relies on.
struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    Store()
    {
        StoreError error;
        container = ModelContainer::create(QuilletSchema::schema(),
                                           ModelConfiguration{dir.filePath(QStringLiteral("Quillet.store"))}, &error);
        container->mainContext()->setAutosaveEnabled(false);
    }
};

// The full answer for one note. Notes go round the ten child folders, so n0, n10 and n20 belong to
// c0 and each child gets 100; no note names a root. BM_DirectInsert1000Notes spreads its notes the
// same way.
QJsonObject noteDetail(int i)
{
    return {
        {"id", QStringLiteral("n%1").arg(i)},
        {"title", QStringLiteral("Meeting %1").arg(i)},
        {"summary_markdown", QStringLiteral("Summary of meeting %1").arg(i)},
        {"transcript", QJsonArray{QJsonObject{{"text", "hello"}, {"speaker", QJsonObject{{"source", "microphone"}}}}}},
        {"created_at", "2024-03-05T14:30:00Z"},
        {"updated_at", "2024-03-05T14:30:00Z"},
        {"folder_membership", QJsonArray{QJsonObject{{"id", QStringLiteral("c%1").arg(i % 10)}}}}};
}

// Times a whole import, from start() to the ended signal, against a local server. Answers are
// prepared before the loop, and each iteration imports into a new store, so no run finds notes
// left by an earlier one.
void BM_ApiRun1000Notes(benchmark::State &state)
{
    LocalHttpServer server;
    QJsonArray folders;
    for (int i = 0; i < kFolders / 2; ++i) {
        folders.append(QJsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"name", QStringLiteral("Root %1").arg(i)}});
        folders.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)},
                                   {"name", QStringLiteral("Child %1").arg(i)},
                                   {"parent_folder_id", QStringLiteral("r%1").arg(i)}});
    }
    // Serialised in advance, so that answering a detail request during the timed run costs a hash
    // lookup and not the building of JSON. The keys are full request paths, including the /v1 that
    // the configured address ends with.
    QHash<QString, QByteArray> details;
    for (int i = 0; i < kNotes; ++i)
        details.insert(QStringLiteral("/v1/notes/n%1").arg(i),
                       QJsonDocument(noteDetail(i)).toJson(QJsonDocument::Compact));
    server.on("GET", "*", [&](const RecordedRequest &request) {
        if (request.path == u"/v1/folders")
            return HttpReply::json(
                200,
                QJsonDocument(QJsonObject{{"folders", folders}, {"hasMore", false}}).toJson(QJsonDocument::Compact));
        if (request.path == u"/v1/notes") {
            // The cursor is the index of the first note on the page. The first request has none,
            // and toInt() turns the empty string into 0.
            const int start = request.query().queryItemValue(QStringLiteral("cursor")).toInt();
            QJsonArray notes;
            for (int i = start; i < std::min(start + 30, kNotes); ++i)
                notes.append(QJsonObject{{"id", QStringLiteral("n%1").arg(i)},
                                         {"created_at", "2024-03-05T14:30:00Z"},
                                         {"updated_at", "2024-03-05T14:30:00Z"}});
            // Pages hold 30 notes, so 1,000 notes take 34 pages. The last starts at 990, holds ten
            // notes, and has hasMore false and no cursor, because 990 + 30 is past the end.
            QJsonObject page{{"notes", notes}, {"hasMore", start + 30 < kNotes}};
            if (start + 30 < kNotes)
                page.insert("cursor", QString::number(start + 30));
            return HttpReply::json(200, QJsonDocument(page).toJson(QJsonDocument::Compact));
        }
        return HttpReply::json(200, details.value(request.path));
    });
    // Preferences go to a temporary file, so the changed address never reaches the user's own
    // settings.
    QTemporaryDir prefsDir;
    Preferences preferences(prefsDir.filePath(QStringLiteral("Quillet.conf")));
    ServiceSettings settings(preferences);
    settings.setValue(ServiceSettings::Setting::GranolaApiUrl, server.url(QStringLiteral("/v1")).toString());
    AnalyticsService analytics(preferences);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<Store>();
        GranolaImportRun run(store->container->mainContext(), settings, analytics);
        // Removes the run's deliberate waits, which would otherwise be timed along with the work.
        run.setTiming({0ms, 0ms, 0ms});
        // Must be connected before start(), or an early signal could be missed.
        QSignalSpy ended(&run, &GranolaImportRun::ended);
        state.ResumeTiming();
        run.start(GranolaImportMethod::ApiKey, QStringLiteral("bench-key"));
        // Runs the event loop until the signal arrives, for at most ten minutes.
        ended.wait(600000);
        state.PauseTiming();
        // A run that stopped early would look fast, so an incomplete import is reported as an
        // error and not as a time.
        if (run.progress()->importedNotes() != kNotes)
            state.SkipWithError("the run did not import every note");
        store.reset();
        // Timing has to be running again when the iteration ends, because the library stops the
        // timer itself after the last one.
        state.ResumeTiming();
    }
}
// Exactly three imports, the same as for the direct insert, in place of a count chosen by the
// library.
BENCHMARK(BM_ApiRun1000Notes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference for BM_ApiRun1000Notes: the same numbers of folders and notes with no HTTP, JSON
// or import logic, so the difference between the two is what the import adds.
void BM_DirectInsert1000Notes(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<Store>();
        ModelContext *context = store->container->mainContext();
        state.ResumeTiming();
        QList<QUuid> children;
        for (int i = 0; i < kFolders / 2; ++i) {
            auto *root = new Folder(QStringLiteral("Root %1").arg(i), QStringLiteral("folder.fill"),
                                    QStringLiteral("#007AFF"), std::nullopt, 0);
            context->insert(root);
            // Linked by the root's id, which is already available although nothing has been saved
            // yet.
            auto *child = new Folder(QStringLiteral("Child %1").arg(i), QStringLiteral("folder.fill"),
                                     QStringLiteral("#007AFF"), root->id(), 0);
            context->insert(child);
            children.append(child->id());
        }
        for (int i = 0; i < kNotes; ++i) {
            // The body carries the same summary and the "hello" line that noteDetail serves, so
            // that both benchmarks store similar text.
            auto *note =
                new Note(QStringLiteral("Meeting %1").arg(i),
                         QStringLiteral("Summary of meeting %1\n\n<!-- TRANSCRIPTIONS -->\n\n### Mar 5, 2:30 PM\n"
                                        "**You:** hello")
                             .arg(i),
                         children.at(i % 10));
            context->insert(note);
            // Saves after notes 10, 20 and so on up to 1,000, which makes 100 saves; the first
            // also writes the folders. As 1,000 is a multiple of ten, the save after the loop has
            // no further notes to write.
            if ((i + 1) % 10 == 0)
                context->save();
        }
        context->save();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DirectInsert1000Notes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Silences the import's info messages before anything runs, so that printing them neither
    // costs time in the measured runs nor breaks up the result table.
    QLoggingCategory::setFilterRules(QStringLiteral("quillet.granola.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
