// What typing into the note list's search costs on stores of 10,000 and
// 100,000 notes of 2 KB each: every keystroke narrows the list model (the
// filter, the order and the row signals a view would receive). Goals: a
// three-letter query under 30 ms per keystroke on 10,000 notes and under
// 50 ms on 100,000.
//
//   ./build/bench/notelist/notelist_benchmark [--benchmark_filter=...]
//
// The stores are written once per run into a temporary data root and opened
// again, so note content is read from disk lazily as in the application.
// The per-note text cache is first filled the way the list does it while
// idle (that figure is reported too); the keystrokes then type each query of
// a fixed set letter by letter and clear it again.

#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "notelist/NoteListModel.h"
#include "platform/store/ModelContainer.h"
#include "shell/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kContentCharacters = 2048;
constexpr int kNotesPerBuildBatch = 5000;
constexpr int kPinnedEvery = 97;

// Words of ordinary notes, most frequent first; pseudo-words made of
// syllables stand for the long tail of names and rare terms.
const char *const kCommonWords[] = {
    "the",        "and",     "to",           "of",       "a",        "in",       "for",     "is",       "on",
    "that",       "with",    "we",           "it",       "this",     "be",       "at",      "are",      "as",
    "have",       "from",    "or",           "will",     "not",      "by",       "can",     "our",      "about",
    "next",       "meeting", "week",         "project",  "team",     "review",   "plan",    "call",     "email",
    "update",     "budget",  "draft",        "design",   "customer", "release",  "notes",   "idea",     "question",
    "answer",     "follow",  "up",           "later",    "today",    "tomorrow", "monday",  "friday",   "sprint",
    "status",     "launch",  "market",       "contract", "invoice",  "travel",   "hotel",   "flight",   "book",
    "read",       "write",   "report",       "data",     "numbers",  "sales",    "growth",  "hiring",   "interview",
    "candidate",  "offer",   "feedback",     "goals",    "quarter",  "roadmap",  "feature", "bug",      "fix",
    "test",       "deploy",  "server",       "client",   "api",      "mobile",   "web",     "garden",   "groceries",
    "milk",       "bread",   "coffee",       "tea",      "dinner",   "lunch",    "recipe",  "doctor",   "dentist",
    "birthday",   "gift",    "family",       "kids",     "school",   "homework", "music",   "guitar",   "practice",
    "running",    "gym",     "weekend",      "holiday",  "summer",   "winter",   "money",   "bank",     "rent",
    "insurance",  "car",     "repair",       "paint",    "kitchen",  "office",   "desk",    "laptop",   "phone",
    "password",   "account", "subscription", "podcast",  "episode",  "chapter",  "article", "research", "paper",
    "conference", "talk",    "slides",       "deadline", "priority", "risk",
};

const char *const kSyllables[] = {
    "ka", "lo", "me", "ri", "tan", "sen", "por",  "qui", "de", "la", "mu", "ster", "ing", "tion", "ab", "ex", "or",
    "an", "el", "un", "ve", "co",  "pro", "ment", "ly",  "er", "in", "st", "th",   "wh",  "ou",   "ch", "br", "gr",
    "fl", "sa", "ti", "mo", "ne",  "ra",  "vi",   "zo",  "go", "ha", "jo", "pe",   "bu",  "fi",   "ku", "do"};

// Three-letter queries as a user types them: prefixes of common and rare
// words, and letters that occur in no note.
const char *const kQueries[] = {"mee", "bud", "pro", "tea", "inv", "gui", "zot", "kal",
                                "xyq", "qzj", "the", "ing", "rep", "fli", "kos", "wbz"};

std::vector<QString> vocabulary()
{
    std::vector<QString> words;
    for (const char *word : kCommonWords)
        words.push_back(QString::fromLatin1(word));
    QRandomGenerator random(11);
    while (words.size() < 6000) {
        QString word;
        const int parts = 2 + random.bounded(3);
        for (int p = 0; p < parts; ++p)
            word += QLatin1StringView(kSyllables[random.bounded(int(std::size(kSyllables)))]);
        words.push_back(word);
    }
    return words;
}

// A word by Zipf's law: rank r with probability proportional to 1 / r.
const QString &pickWord(const std::vector<QString> &words, QRandomGenerator &random)
{
    const double harmonic = std::log(double(words.size())) + 0.5772;
    const double u = random.generateDouble() * harmonic;
    const auto rank = qsizetype(std::exp(u - 0.5772));
    return words[size_t(std::clamp<qsizetype>(rank, 0, qsizetype(words.size()) - 1))];
}

QString sampleContent(int index, const std::vector<QString> &words, QRandomGenerator &random)
{
    QString text = QStringLiteral("# Note %1\n\n").arg(index);
    text.reserve(kContentCharacters + 128);
    while (text.size() < kContentCharacters) {
        switch (random.bounded(6)) {
        case 0: text += QLatin1StringView("- [ ] "); break;
        case 1: text += QLatin1StringView("- "); break;
        case 2: text += QLatin1StringView("## "); break;
        default: break;
        }
        const int count = 5 + random.bounded(10);
        for (int w = 0; w < count; ++w) {
            if (w > 0)
                text += u' ';
            const QString &word = pickWord(words, random);
            text += w == 0 ? word.left(1).toUpper() + word.mid(1) : word;
        }
        text += QLatin1StringView(".\n");
    }
    text.truncate(kContentCharacters);
    return text;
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

bool buildStore(const QString &path, int notes)
{
    const std::vector<QString> words = vocabulary();
    QRandomGenerator random(42);
    const Date firstCreated = Date::fromUnixTime(1704067200.0); // 2024-01-01
    for (int first = 0; first < notes; first += kNotesPerBuildBatch) {
        std::unique_ptr<ModelContainer> container = openStore(path);
        if (!container)
            return false;
        for (int i = first; i < std::min(notes, first + kNotesPerBuildBatch); ++i) {
            auto *note = new Note(pickWord(words, random) + u' ' + pickWord(words, random),
                                  sampleContent(i, words, random), std::nullopt);
            note->setCreatedAt(firstCreated.addingTimeInterval(i * 60.0));
            note->setUpdatedAt(firstCreated.addingTimeInterval(random.bounded(365.0 * 86400.0)));
            note->setIsPinned(i % kPinnedEvery == 0);
            container->mainContext()->insert(note);
        }
        StoreError error;
        if (!container->mainContext()->save(&error)) {
            std::fprintf(stderr, "cannot save %s: %s\n", qPrintable(path), qPrintable(error.description()));
            return false;
        }
    }
    return true;
}

// Per size: the store, opened once, with its list model.
struct Fixture
{
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<NoteListModel> model;
    double contentReadMs = 0;
    double firstColdKeystrokeMs = 0;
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
        const QString path = m_dir.filePath(QStringLiteral("Notes%1.store").arg(notes));
        std::fprintf(stderr, "Writing a store of %d notes...\n", notes);
        if (!buildStore(path, notes) || !(fixture->container = openStore(path))) {
            m_fixtures[notes] = nullptr;
            return nullptr;
        }
        fixture->appState = std::make_unique<AppState>();
        fixture->model = std::make_unique<NoteListModel>(fixture->container->mainContext(), fixture->appState.get());

        // The first keystroke on a cold cache reads every note's content (from
        // the store on first use) and prepares its search text; the two are
        // timed apart.
        QElapsedTimer timer;
        timer.start();
        qint64 characters = 0;
        for (Record *record : fixture->model->allNotes())
            characters += static_cast<Note *>(record)->content().size();
        benchmark::DoNotOptimize(characters);
        fixture->contentReadMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        fixture->model->setSearchText(QStringLiteral("m"));
        fixture->firstColdKeystrokeMs = double(timer.nsecsElapsed()) / 1e6;
        fixture->model->setSearchText(QString());
        m_fixtures[notes] = std::move(fixture);
        return m_fixtures[notes].get();
    }

    KeystrokeFigures &figures(int notes) { return m_figures[notes]; }
    const std::map<int, KeystrokeFigures> &allFigures() const { return m_figures; }
    const std::map<int, std::unique_ptr<Fixture>> &all() const { return m_fixtures; }

private:
    Fixtures() { qputenv("QUILLET_HOME", m_dir.path().toUtf8()); }

    QTemporaryDir m_dir;
    std::map<int, std::unique_ptr<Fixture>> m_fixtures;
    std::map<int, KeystrokeFigures> m_figures;
};

double timedKeystroke(NoteListModel &model, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    model.setSearchText(text);
    benchmark::DoNotOptimize(model.rows().size());
    return double(timer.nsecsElapsed()) / 1e6;
}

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
            const double ms = timedKeystroke(*fixture->model, query.left(letters));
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
        figures.cleared.push_back(timedKeystroke(*fixture->model, QString()));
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
    std::printf("\nNote list search, per keystroke (milliseconds)\n");
    std::printf("%-10s %10s %10s %10s %12s %10s %12s %12s %8s\n", "notes", "mean", "p95", "worst", "3rd letter",
                "clear", "cold first", "target", "");
    for (const auto &[notes, figures] : Fixtures::shared().allFigures()) {
        const Fixture *fixture = Fixtures::shared().all().at(notes).get();
        const double target = notes <= 10000 ? 30.0 : 50.0;
        const double m = mean(figures.typed);
        std::printf("%-10d %10.2f %10.2f %10.2f %12.2f %10.2f %12.1f %12.0f %8s\n", notes, m,
                    percentile(figures.typed, 0.95), worst(figures.typed), mean(figures.third), mean(figures.cleared),
                    fixture ? fixture->firstColdKeystrokeMs : 0.0, target,
                    worst(figures.typed) < target ? "ok" : "MISSED");
    }
    std::printf("(every keystroke must stay under the target; cold first: the first keystroke before the idle\n"
                " warm-up has prepared the notes' search text, after reading every note's content took");
    for (const auto &[notes, fixture] : Fixtures::shared().all())
        std::printf(" %.0f ms for %d notes", fixture ? fixture->contentReadMs : 0.0, notes);
    std::printf(")\n");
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
