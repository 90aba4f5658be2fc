// How fast the store opens, sorts, saves and checks itself, and how much memory it holds,
// on stores of 10,000 and 100,000 notes (2 KB of content and five tasks
// each), each next to a plain SQLite read doing the same work: the store's
// load against a read of the columns it loads, and the load with every
// content read against a read of every column.
//
//   ./build/bench/store_benchmark [--benchmark_filter=...]
//
// Google Benchmark's own table comes first, then a summary against the
// targets. The fixture stores are written once per run into a temporary
// folder; resident memory is measured in a child process (this program
// started again with --probe-load) so that nothing else has used its heap.

#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTasksPerNote = 5;
constexpr int kContentBytes = 2048;
constexpr int kNotesPerBuildBatch = 5000;
constexpr double kLoadTargetMsPerNote = 0.015; // 150 ms for 10,000 notes, 1.5 s for 100,000
constexpr double kSaveTargetMs = 5.0;
constexpr double kMemoryTargetRatio = 3.0;
// Passed by runLoadProbe() and matched by main(), which has to see it before Google Benchmark
// parses the arguments.
const char kProbeOption[] = "--probe-load";

// ---------------------------------------------------------------- measuring

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report no size: read to the end rather than asking atEnd().
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   12345 kB": past the six-character label the first field is
        // 12345, and times 1024 that is 12641280 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Opened as the application opens it: the whole-file check runs beside the
// load and answers later, so a load figure holds only the load (the check
// has a row of its own), as a plain read of the same columns does.
std::unique_ptr<ModelContainer> openStore(const QString &path, StoreError *error)
{
    ModelConfiguration configuration{path};
    configuration.checksInBackground = true;
    std::unique_ptr<ModelContainer> container = ModelContainer::create(QuilletSchema::schema(), configuration, error);
    // Null when opening failed; callers that report the reason read it from error. With autosave
    // off, changes are written where a benchmark or buildStore() calls save().
    if (container)
        container->mainContext()->setAutosaveEnabled(false);
    return container;
}

// Outside any timing: the check's reading must not overlap what is timed next.
void waitForTheCheck(const ModelContainer *container)
{
    // A null container returns at once, so callers may wait before they look at whether opening
    // worked. There is no time limit: the loop polls until the check is no longer pending.
    while (container && container->isCheckPending())
        QThread::msleep(1);
}

// ----------------------------------------------------------- fixture stores

// 2 KB of Markdown-like text headed by the note's number.
QString sampleContent(int index, QRandomGenerator &random)
{
    static const char *const words[] = {"meeting",  "draft",  "review", "budget",   "idea",    "follow",
                                        "up",       "call",   "design", "notes",    "release", "plan",
                                        "question", "answer", "later",  "customer", "sketch",  "list"};
    QString text = QStringLiteral("# Note %1\n\n").arg(index);
    // The slack holds the longest last line: 13 words of 8 letters, 12 spaces, the 6 characters of
    // the checkbox and a newline make 123.
    text.reserve(kContentBytes + 128);
    while (text.size() < kContentBytes) {
        if (random.bounded(4) == 0)
            text += QLatin1StringView("- [ ] ");
        const int count = 6 + random.bounded(8);
        for (int w = 0; w < count; ++w) {
            if (w > 0)
                text += u' ';
            text += QLatin1StringView(words[random.bounded(int(std::size(words)))]);
        }
        text += u'\n';
    }
    // The loop ends at or past the limit. The cut, which may fall inside a word, gives each note
    // exactly 2048 characters, and as the text is ASCII, as many bytes.
    text.truncate(kContentBytes);
    return text;
}

// Returns a bare pointer for the caller to insert into a context. Creation times run one minute
// apart by index, while the update falls at random within the year after the note's own creation,
// so sorting by updatedAt has real reordering to do.
Note *makeSampleNote(int index, QRandomGenerator &random)
{
    static const Date firstCreated = Date::fromUnixTime(1704067200.0); // 2024-01-01
    auto *note = new Note(QStringLiteral("Note %1").arg(index), sampleContent(index, random), std::nullopt);
    const Date created = firstCreated.addingTimeInterval(index * 60.0);
    note->setCreatedAt(created);
    note->setUpdatedAt(created.addingTimeInterval(random.bounded(365.0 * 86400.0)));
    for (int t = 0; t < kTasksPerNote; ++t) {
        note->appendToTasks(new NoteTask(QStringLiteral("Task %1 of note %2").arg(t + 1).arg(index),
                                         QStringLiteral("Something to follow up from note %1").arg(index), std::nullopt,
                                         t));
    }
    return note;
}

// Writes the notes through the store's own API, one container per batch so
// that building never holds the whole store in memory.
bool buildStore(const QString &path, int notes)
{
    // Seeded once, outside the loop: each batch carries on the sequence, so a given size gets the
    // same contents on every run without the batches repeating one another.
    QRandomGenerator random(42);
    for (int first = 0; first < notes; first += kNotesPerBuildBatch) {
        StoreError error;
        std::unique_ptr<ModelContainer> container = openStore(path, &error);
        if (!container) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(error.description()));
            return false;
        }
        waitForTheCheck(container.get());
        ModelContext *context = container->mainContext();
        for (int i = first; i < std::min(notes, first + kNotesPerBuildBatch); ++i)
            context->insert(makeSampleNote(i, random));
        // One save for the whole batch. The container goes at the end of the round, and the next
        // round opens the file again and adds to it.
        if (!context->save(&error)) {
            std::fprintf(stderr, "cannot save %s: %s\n", qPrintable(path), qPrintable(error.description()));
            return false;
        }
    }
    return true;
}

// The stores the benchmarks read, each written on first request and kept in
// one temporary folder (also the data root) until the process ends.
class FixtureStores
{
public:
    // Made on first use, so the constructor has set the data root before fixturePath() can hand
    // out a path to open. Destroyed after main() returns, which is when the folder is removed.
    static FixtureStores &shared()
    {
        static FixtureStores stores;
        return stores;
    }

    // Empty when the store could not be written.
    QString path(int notes)
    {
        // A failed build is remembered too, as an empty path, so later benchmarks of that size
        // fail at once rather than each trying to write the store again.
        const auto known = m_paths.constFind(notes);
        if (known != m_paths.cend())
            return *known;
        const QString path = m_dir.filePath(QStringLiteral("Notes%1.store").arg(notes));
        std::fprintf(stderr, "Writing a store of %d notes with %d tasks each...\n", notes, kTasksPerNote);
        QElapsedTimer timer;
        timer.start();
        const bool built = buildStore(path, notes);
        m_buildSeconds.insert(notes, secondsSince(timer));
        std::fprintf(stderr, "  %s in %.1f s\n", built ? "written" : "FAILED", m_buildSeconds.value(notes));
        m_paths.insert(notes, built ? path : QString());
        return m_paths.value(notes);
    }

    // Only sizes written without failure, smallest first because QMap keeps its keys sorted. This
    // is also the column order of the summary.
    QList<int> builtSizes() const
    {
        QList<int> sizes;
        for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it) {
            if (!it.value().isEmpty())
                sizes.append(it.key());
        }
        return sizes;
    }
    double buildSeconds(int notes) const { return m_buildSeconds.value(notes); }
    QString folder() const { return m_dir.path(); }

private:
    // The folder already exists here, as members are made before the constructor's body runs. The
    // probe's child process inherits the variable and so gets the same data root.
    FixtureStores() { qputenv("QUILLET_HOME", m_dir.path().toUtf8()); }

    QTemporaryDir m_dir;
    QMap<int, QString> m_paths;
    QMap<int, double> m_buildSeconds;
};

// ------------------------------------------------------------ plain SQLite

// One Note row as plain values: what the bare SQLite API gives at best.
struct PlainNote
{
    // The strings are copies, because SQLite's column pointers don't outlast the next step. The
    // optional ones keep NULL apart from an empty value.
    qint64 pk = 0;
    std::string id;
    std::string title;
    std::string content;
    double createdAt = 0;
    double updatedAt = 0;
    bool isPinned = false;
    std::optional<std::string> folderId;
    bool isLocked = false;
    std::optional<std::string> lockMethod;
    std::optional<std::string> encryptedContent;
    std::optional<std::string> lockSalt;
    std::optional<std::string> wrappedKey;
};

// NULL gives nullopt and a zero-length value an empty string. The type has to be asked first,
// since SQLite hands back a null pointer for a zero-length blob as well.
std::optional<std::string> bytesAt(sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return std::nullopt;
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(row, column));
    return std::string(bytes ? bytes : "", size_t(sqlite3_column_bytes(row, column)));
}

std::string textAt(sqlite3_stmt *row, int column)
{
    return bytesAt(row, column).value_or(std::string());
}

// Which columns plainReadNotes() pays for: Every is set against the store load that also reads the
// contents, EagerOnly against the load alone.
enum class PlainColumns { Every, EagerOnly };

// Opens the file with the bare SQLite API and reads every Note row. With
// EagerOnly the two large columns the store reads lazily come back empty.
std::vector<PlainNote> plainReadNotes(const QString &path, PlainColumns columns)
{
    // Both queries give 13 columns in the same order, with NULL in the places of content and
    // encryptedContent in the second, so the column numbers 0 to 12 below fit either one. A new
    // column has to go into both.
    const char *sql = columns == PlainColumns::Every
        ? "SELECT _pk, id, title, content, createdAt, updatedAt, isPinned, folderId, isLocked, "
          "lockMethod, encryptedContent, lockSalt, wrappedKey FROM Note"
        : "SELECT _pk, id, title, NULL, createdAt, updatedAt, isPinned, folderId, isLocked, "
          "lockMethod, NULL, lockSalt, wrappedKey FROM Note";
    std::vector<PlainNote> notes;
    sqlite3 *db = nullptr;
    sqlite3_stmt *row = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &row, nullptr) == SQLITE_OK) {
        // The loop ends on the last row and on an error alike, and a file that can't be opened
        // gives an empty vector. The benchmark notices by comparing the number of rows with the
        // number expected.
        while (sqlite3_step(row) == SQLITE_ROW) {
            PlainNote n;
            n.pk = sqlite3_column_int64(row, 0);
            n.id = textAt(row, 1);
            n.title = textAt(row, 2);
            n.content = textAt(row, 3);
            n.createdAt = sqlite3_column_double(row, 4);
            n.updatedAt = sqlite3_column_double(row, 5);
            n.isPinned = sqlite3_column_int(row, 6) != 0;
            n.folderId = bytesAt(row, 7);
            n.isLocked = sqlite3_column_int(row, 8) != 0;
            n.lockMethod = bytesAt(row, 9);
            n.encryptedContent = bytesAt(row, 10);
            n.lockSalt = bytesAt(row, 11);
            n.wrappedKey = bytesAt(row, 12);
            notes.push_back(std::move(n));
        }
    }
    sqlite3_finalize(row);
    sqlite3_close(db);
    return notes;
}

// UTF-8 bytes of the text written into the store: note titles and contents,
// task titles and descriptions.
qint64 storedTextBytes(const QString &path)
{
    // length() of text counts characters, so the cast to BLOB is what makes it count bytes.
    // total() gives 0.0 where sum() would give NULL, so a table with no rows doesn't turn the
    // whole addition into NULL.
    const char *sql = "SELECT (SELECT total(length(CAST(title AS BLOB)) + length(CAST(content AS BLOB))) FROM Note)"
                      " + (SELECT total(length(CAST(title AS BLOB)) + length(CAST(taskDescription AS BLOB)))"
                      " FROM NoteTask)";
    qint64 bytes = -1;
    sqlite3 *db = nullptr;
    sqlite3_stmt *row = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &row, nullptr) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW)
        bytes = qint64(sqlite3_column_double(row, 0));
    sqlite3_finalize(row);
    sqlite3_close(db);
    return bytes;
}

// -------------------------------------------------------------- benchmarks

// The fixture store for the benchmark's size; empty, with the benchmark
// failed, when it could not be written.
QString fixturePath(benchmark::State &state)
{
    // The first call for a size writes its store, so callers ask before their timing loop and none
    // of the writing is measured.
    const QString path = FixtureStores::shared().path(int(state.range(0)));
    if (path.isEmpty())
        state.SkipWithError("the fixture store could not be written");
    return path;
}

// A fixture store opened and fully loaded, for the benchmarks that start
// from a loaded store. Fails the benchmark when that is not possible.
struct LoadedStore
{
    // The notes below were fetched from this container's context, so keep it for as long as they
    // are in use.
    std::unique_ptr<ModelContainer> container;
    QList<Note *> notes;

    bool open(benchmark::State &state)
    {
        const QString path = fixturePath(state);
        if (path.isEmpty())
            return false;
        StoreError error;
        container = openStore(path, &error);
        waitForTheCheck(container.get());
        if (container)
            notes = container->mainContext()->fetch<Note>();
        // Also catches a failed open: notes is then still empty, and 0 differs from the size asked
        // for.
        if (notes.size() != state.range(0)) {
            state.SkipWithError("the fixture store could not be opened");
            return false;
        }
        return true;
    }
    ModelContext *context() const { return container->mainContext(); }
};

// ModelContainer::create and fetching every note, on a new container each
// time; closing it is not part of the figure.
void BM_OpenAndLoad(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString path = fixturePath(state);
    if (path.isEmpty())
        return;
    // Timed by hand: the figure is set before the wait for the check and before the container is
    // destroyed at the end of the round, so neither counts.
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        StoreError error;
        std::unique_ptr<ModelContainer> container = openStore(path, &error);
        const QList<Note *> notes = container ? container->mainContext()->fetch<Note>() : QList<Note *>();
        state.SetIterationTime(secondsSince(timer));
        waitForTheCheck(container.get());
        // A failed open arrives here as an empty list. The loop has to be left explicitly, since
        // SkipWithError() marks the run as failed but doesn't return from the function.
        if (notes.size() != count) {
            state.SkipWithError("the store did not load every note");
            break;
        }
    }
}

// The same, then every note's content read through the store: the work a
// plain read of every column does.
void BM_OpenLoadAndReadContent(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString path = fixturePath(state);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        StoreError error;
        std::unique_ptr<ModelContainer> container = openStore(path, &error);
        const QList<Note *> notes = container ? container->mainContext()->fetch<Note>() : QList<Note *>();
        // Summing the sizes makes the loop ask for every content, and DoNotOptimize() keeps the
        // compiler from treating the sum as unused.
        qint64 characters = 0;
        for (const Note *note : notes)
            characters += note->content().size();
        benchmark::DoNotOptimize(characters);
        state.SetIterationTime(secondsSince(timer));
        waitForTheCheck(container.get());
        if (notes.size() != count) {
            state.SkipWithError("the store did not load every note");
            break;
        }
    }
}

// Times only the sorted fetch: the store is opened and loaded once, before the loop. The empty
// first part of the descriptor sets no condition, so the result has to be as long as the unsorted
// list.
void BM_FetchSortedByUpdatedAt(benchmark::State &state)
{
    LoadedStore store;
    if (!store.open(state))
        return;
    const FetchDescriptor<Note> newestFirst{{}, {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}};
    QList<Note *> sorted;
    for (auto _ : state) {
        sorted = store.context()->fetch(newestFirst);
        benchmark::DoNotOptimize(sorted.data());
    }
    // Sizes are compared first, so first() and last() aren't reached with an empty list. Just the
    // two ends are compared, not each neighbouring pair.
    if (sorted.size() != store.notes.size() || sorted.first()->updatedAt() < sorted.last()->updatedAt())
        state.SkipWithError("the notes did not come back newest first");
}

// One loaded note gets new content and a new updatedAt, then the context
// saves (one transaction, synchronous=FULL).
void BM_SaveOneNote(benchmark::State &state)
{
    LoadedStore store;
    if (!store.open(state))
        return;
    QRandomGenerator random(7);
    QList<QString> contents;
    // Sixteen texts are made ahead, so the loop times no text generation. Their headings start at
    // the store's size, numbers that no fixture note has.
    for (int k = 0; k < 16; ++k)
        contents.append(sampleContent(int(state.range(0)) + k, random));
    qint64 round = 0;
    for (auto _ : state) {
        // 7919 is prime and divides neither size, so the walk jumps about and visits each note
        // once before any repeats: with 10,000 notes it goes 0, 7919, 5838, 3757.
        Note *note = store.notes.at((round * 7919) % store.notes.size());
        // This writes to the fixture store that the other benchmarks and the summary read too.
        // Each text is exactly kContentBytes long, like the one it replaces, so the note count and
        // the amount of stored text stay the same.
        note->setContent(contents.at(round % contents.size()));
        note->setUpdatedAt(Date::now());
        StoreError error;
        if (!store.context()->save(&error)) {
            state.SkipWithError("saving the note failed");
            break;
        }
        ++round;
    }
}

// Shared by the two plain reads. The library times the whole round, so opening and closing the
// connection and freeing the rows all count.
template<PlainColumns columns> void BM_PlainSqliteRead(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString path = fixturePath(state);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        const std::vector<PlainNote> notes = plainReadNotes(path, columns);
        if (int(notes.size()) != count) {
            state.SkipWithError("the plain read did not see every note");
            break;
        }
    }
}

// A plain function with a fixed name, since BENCHMARK registers under the name it is given and
// printSummary() looks the result up by exactly that text.
void BM_PlainSqliteReadEveryColumn(benchmark::State &state)
{
    BM_PlainSqliteRead<PlainColumns::Every>(state);
}

void BM_PlainSqliteReadEagerColumns(benchmark::State &state)
{
    BM_PlainSqliteRead<PlainColumns::EagerOnly>(state);
}

// PRAGMA quick_check over the whole file through its own read-only
// connection, as the store's open runs it beside the initial load.
void BM_QuickCheck(benchmark::State &state)
{
    const QString path = fixturePath(state);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_stmt *row = nullptr;
        // The argument 1 ends the check at the first problem. A sound file yields a single row
        // "ok"; other text, or a failed open, prepare or step, makes the result false.
        bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &row, nullptr) == SQLITE_OK
            && sqlite3_step(row) == SQLITE_ROW
            && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(row, 0)), "ok") == 0;
        sqlite3_finalize(row);
        sqlite3_close(db);
        if (!ok) {
            state.SkipWithError("the quick check did not pass");
            break;
        }
    }
}

// Two seconds each, so that even the 100,000-note loads are timed several times.
constexpr double kMinSeconds = 2.0;
// The arguments are the fixture sizes, and they also end the key by which the summary finds a
// result, as in BM_OpenAndLoad/10000. Without UseManualTime() the value given to
// SetIterationTime() would not become the figure.
BENCHMARK(BM_OpenAndLoad)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinSeconds);
BENCHMARK(BM_OpenLoadAndReadContent)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinSeconds);
BENCHMARK(BM_FetchSortedByUpdatedAt)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_SaveOneNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_PlainSqliteReadEveryColumn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_PlainSqliteReadEagerColumns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_QuickCheck)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);

// ----------------------------------------------------------- memory probe

// Runs in the child: resident memory before opening, after open-and-load,
// and after reading every note's content.
int probeLoad(const QString &path)
{
    // The baseline, taken before the store is touched. The container and the notes are still alive
    // at both later readings, so what they hold is counted.
    const qint64 before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    StoreError error;
    std::unique_ptr<ModelContainer> container = openStore(path, &error);
    if (!container)
        return 1;
    const QList<Note *> notes = container->mainContext()->fetch<Note>();
    const double loadMs = secondsSince(timer) * 1e3;
    waitForTheCheck(container.get());
    const qint64 afterLoad = residentBytes();
    qint64 characters = 0;
    for (const Note *note : notes)
        characters += note->content().size();
    const qint64 afterContent = residentBytes();
    // runLoadProbe() parses this line as key=value pairs parted by single spaces, so no value may
    // hold a space, and a renamed key has to change there too.
    std::printf("notes=%lld loadMs=%.3f before=%lld afterLoad=%lld afterContent=%lld characters=%lld\n",
                qint64(notes.size()), loadMs, before, afterLoad, afterContent, characters);
    return 0;
}

// What the child measured, in milliseconds and bytes. Both deltas count from before the open, so
// contentDelta includes the growth of the load and must not be added to loadDelta.
struct LoadProbe
{
    bool ok = false;
    double loadMs = 0;
    qint64 loadDelta = 0;
    qint64 contentDelta = 0;
};

// Starts this same executable on the store at path and waits without a limit. A child that fails
// to start, crashes or exits with an error gives a default LoadProbe, whose ok is false.
LoadProbe runLoadProbe(const QString &path)
{
    QProcess child;
    // The child's errors go straight to this process's stderr, which keeps them out of the figures
    // read from its standard output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kProbeOption), path});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    QMap<QByteArray, QByteArray> values;
    for (const QByteArray &pair : child.readAllStandardOutput().trimmed().split(' ')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            values.insert(pair.left(eq), pair.mid(eq + 1));
    }
    const qint64 before = values.value("before").toLongLong();
    // Asks for afterContent by name, because a key the child did not print would read as 0. With
    // before=1000, afterLoad=5000 and afterContent=9000 the deltas are 4000 and 8000.
    return {values.contains("afterContent"), values.value("loadMs").toDouble(),
            values.value("afterLoad").toLongLong() - before, values.value("afterContent").toLongLong() - before};
}

// ----------------------------------------------------------------- summary

// Keeps each benchmark's time per iteration (the median when repetitions
// are asked for) while printing as usual.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions the library reports the single runs and also aggregates such as
            // mean and median; of the aggregates only the median is kept.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            // Function name and argument only: the full run name also carries parts such as
            // min_time and manual_time, which milliseconds() does not put into its key.
            const std::string key = run.run_name.function_name + '/' + run.run_name.args;
            // Single runs overwrite one another until a median arrives; from then on they no
            // longer replace it. The multiplier is units per second, so a run of 150 ms gives 150
            // / 1e3 * 1e3 = 150. Real time is used, so waiting for the disk counts in a save.
            if (median || !m_fromMedian.count(key))
                m_ms[key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            if (median)
                m_fromMedian.insert(key);
        }
    }

    // nullopt when the benchmark was filtered out or failed, which the table shows as n/a. The
    // function name has to match the registered one letter for letter.
    std::optional<double> milliseconds(const char *function, int notes) const
    {
        const auto it = m_ms.find(std::string(function) + '/' + std::to_string(notes));
        return it == m_ms.end() ? std::nullopt : std::optional<double>(it->second);
    }

private:
    std::map<std::string, double> m_ms;
    std::set<std::string> m_fromMedian;
};

// Rounding is for display only. Targets are compared with the exact value, so 149.6 prints as "150
// ms" and still meets a limit of 150.
QString formatMs(double ms)
{
    return ms >= 100 ? QStringLiteral("%1 ms").arg(ms, 0, 'f', 0) : QStringLiteral("%1 ms").arg(ms, 0, 'f', 2);
}

QString formatMb(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

QString verdict(const QString &figure, bool met)
{
    return figure + (met ? QStringLiteral("  ok") : QStringLiteral("  MISSED"));
}

// One column of the summary. An empty optional stands for a benchmark that gave no figure, and
// storedText is -1 when the file could not be queried.
struct SizeFigures
{
    int notes = 0;
    std::optional<double> load, loadWithContent, sorted, save, plainEvery, plainEager, quickCheck;
    LoadProbe probe;
    qint64 storedText = -1;
};

// Prints one line per figure and one column per store size; each row brings a function that turns
// a size's figures into the text of its cell.
class SummaryTable
{
public:
    explicit SummaryTable(const QList<SizeFigures> &sizes) : m_sizes(sizes) {}

    using Cell = std::function<QString(const SizeFigures &)>;
    void row(const QString &label, const Cell &cell, const QString &target = {})
    {
        QString line = label.leftJustified(kLabelWidth);
        for (const SizeFigures &size : m_sizes)
            line += cell(size).leftJustified(kCellWidth);
        line += target;
        std::printf("%s\n", qPrintable(line));
    }
    void header()
    {
        QString line = QStringLiteral("figure").leftJustified(kLabelWidth);
        for (const SizeFigures &size : m_sizes)
            line += QStringLiteral("%L1 notes").arg(size.notes).leftJustified(kCellWidth);
        line += QStringLiteral("target");
        std::printf("%s\n%s\n", qPrintable(line), qPrintable(QString(line.size(), u'-')));
    }

private:
    // leftJustified() pads but doesn't cut, so a label or cell longer than its width pushes the
    // rest of the line to the right.
    static constexpr int kLabelWidth = 46;
    static constexpr int kCellWidth = 24;
    QList<SizeFigures> m_sizes;
};

QString timeCell(const std::optional<double> &ms)
{
    return ms ? formatMs(*ms) : QStringLiteral("n/a");
}

// n/a when either time is missing or the divisor is 0. 120 ms against 60 ms gives 2.00x; above 1
// the first time is the slower one.
QString ratioCell(const std::optional<double> &a, const std::optional<double> &b)
{
    return a && b && *b > 0 ? QStringLiteral("%1x").arg(*a / *b, 0, 'f', 2) : QStringLiteral("n/a");
}

// Has to run after the benchmarks, which fill the reporter and build the stores, and while the
// fixture folder still exists, as the probe and the text query open the files again.
void printSummary(const SummaryReporter &reporter)
{
    QList<SizeFigures> sizes;
    for (int notes : FixtureStores::shared().builtSizes()) {
        SizeFigures f;
        f.notes = notes;
        f.load = reporter.milliseconds("BM_OpenAndLoad", notes);
        f.loadWithContent = reporter.milliseconds("BM_OpenLoadAndReadContent", notes);
        f.sorted = reporter.milliseconds("BM_FetchSortedByUpdatedAt", notes);
        f.save = reporter.milliseconds("BM_SaveOneNote", notes);
        f.plainEvery = reporter.milliseconds("BM_PlainSqliteReadEveryColumn", notes);
        f.plainEager = reporter.milliseconds("BM_PlainSqliteReadEagerColumns", notes);
        f.quickCheck = reporter.milliseconds("BM_QuickCheck", notes);
        const QString path = FixtureStores::shared().path(notes);
        f.probe = runLoadProbe(path);
        f.storedText = storedTextBytes(path);
        sizes.append(f);
    }
    // Nothing was built, for instance because the filter matched no benchmark.
    if (sizes.isEmpty())
        return;

#ifdef NDEBUG
    const char *build = "optimised build";
#else
    const char *build = "DEBUG build: figures are not representative";
#endif
    std::printf("\nStore summary (%s, SQLite %s, stores in %s, warm OS file cache)\n\n", build, sqlite3_libversion(),
                qPrintable(FixtureStores::shared().folder()));
    SummaryTable table(sizes);
    table.header();
    table.row(
        QStringLiteral("open-and-load (create + fetch all notes)"),
        [](const SizeFigures &f) {
            // The limit grows with the store: 10,000 * 0.015 is 150 ms and 100,000 * 0.015 is 1500
            // ms.
            return f.load ? verdict(formatMs(*f.load), *f.load < f.notes * kLoadTargetMsPerNote)
                          : QStringLiteral("n/a");
        },
        QStringLiteral("< 150 ms per 10,000 notes"));
    // A single open by the probe's child, not an average over rounds. The process is new, but the
    // file may already be in the system's cache.
    table.row(QStringLiteral("  the same, first open in a fresh process"),
              [](const SizeFigures &f) { return f.probe.ok ? formatMs(f.probe.loadMs) : QStringLiteral("n/a"); });
    table.row(QStringLiteral("fetch all, sorted by updatedAt descending"),
              [](const SizeFigures &f) { return timeCell(f.sorted); });
    table.row(
        QStringLiteral("save one changed note (content, updatedAt)"),
        [](const SizeFigures &f) {
            // The same 5 ms limit applies to either size, unlike the load's.
            return f.save ? verdict(formatMs(*f.save), *f.save < kSaveTargetMs) : QStringLiteral("n/a");
        },
        QStringLiteral("< 5 ms"));
    // Each ratio sets the store against a plain read doing the same work.
    table.row(QStringLiteral("plain SQLite read, columns the store loads"),
              [](const SizeFigures &f) { return timeCell(f.plainEager); });
    table.row(QStringLiteral("PRAGMA quick_check (own read-only connection)"),
              [](const SizeFigures &f) { return timeCell(f.quickCheck); });
    table.row(QStringLiteral("  store load / that plain read (same columns)"),
              [](const SizeFigures &f) { return ratioCell(f.load, f.plainEager); });
    table.row(QStringLiteral("open-and-load, then every content read"),
              [](const SizeFigures &f) { return timeCell(f.loadWithContent); });
    table.row(QStringLiteral("plain SQLite read, every Note column"),
              [](const SizeFigures &f) { return timeCell(f.plainEvery); });
    table.row(QStringLiteral("  store with content / that plain read"),
              [](const SizeFigures &f) { return ratioCell(f.loadWithContent, f.plainEvery); });
    table.row(QStringLiteral("stored text (titles, contents, tasks)"),
              [](const SizeFigures &f) { return f.storedText >= 0 ? formatMb(f.storedText) : QStringLiteral("n/a"); });
    table.row(
        QStringLiteral("resident memory after load (delta)"),
        [](const SizeFigures &f) {
            // A storedText of 0 or -1 leaves nothing to divide by. Otherwise 60 MB of growth over
            // 30 MB of text gives 2.00x, which is within the limit of 3.
            if (!f.probe.ok || f.storedText <= 0)
                return QStringLiteral("n/a");
            const double ratio = double(f.probe.loadDelta) / double(f.storedText);
            return verdict(QStringLiteral("%1 (%2x)").arg(formatMb(f.probe.loadDelta)).arg(ratio, 0, 'f', 2),
                           ratio < kMemoryTargetRatio);
        },
        QStringLiteral("< 3x stored text"));
    table.row(QStringLiteral("  after reading every content (delta)"), [](const SizeFigures &f) {
        if (!f.probe.ok || f.storedText <= 0)
            return QStringLiteral("n/a");
        return QStringLiteral("%1 (%2x)")
            .arg(formatMb(f.probe.contentDelta))
            .arg(double(f.probe.contentDelta) / double(f.storedText), 0, 'f', 2);
    });
    // The time of buildStore() as a whole: making the notes, opening a container for each batch,
    // waiting for its check, and saving.
    table.row(QStringLiteral("writing the fixture store (store API)"), [](const SizeFigures &f) {
        return QStringLiteral("%1 s").arg(FixtureStores::shared().buildSeconds(f.notes), 0, 'f', 1);
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before Initialize(), so the option and the path don't end up among the unrecognised
    // arguments. The child runs no benchmark and writes no fixture.
    if (argc == 3 && qstrcmp(argv[1], kProbeOption) == 0) {
        QCoreApplication app(argc, argv);
        return probeLoad(QString::fromLocal8Bit(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // runLoadProbe() needs this object, through which it learns the path of the executable to
    // start.
    QCoreApplication app(argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    // Missed targets and failed benchmarks show in the printed output; they don't change the exit
    // status.
    return 0;
}
