/*
 * Fills a store file with generated notes and measures the text that ended up in it. write()
 * drives the work: for each note it draws a title with word(), a length with bodyLength() and a
 * text with body(), then saves a batch at a time. One generator goes by reference through all of
 * these, so adding, dropping or moving a single draw changes the notes that come after it.
 * storedTextBytes() reads the file through plain SQLite, not through the store, so it counts only
 * what has been saved.
 */
#pragma once

// Stores of notes as people write them, for the benchmarks that open the
// application on them: bodies of 2 KB to 20 KB (most near the short end),
// headings, paragraphs, bullets and checklists, and one note in 500 of
// about 200 KB. Words follow Zipf's law over a vocabulary of common words
// and made-up names. The same seed gives the same store.

#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace RealisticNotes {

inline const std::vector<QString> &vocabulary()
{
    // Built once, on the first call, from a seed apart from the one write() uses, so the words
    // don't depend on how many notes are drawn. The position in the list is the rank that word()
    // picks, hence the common words come first.
    static const std::vector<QString> words = [] {
        static const char *const common[] = {
            "the",      "and",     "to",     "of",     "a",        "in",      "for",     "is",      "on",      "that",
            "with",     "we",      "it",     "this",   "be",       "at",      "are",     "as",      "have",    "from",
            "or",       "will",    "not",    "by",     "can",      "our",     "about",   "next",    "meeting", "week",
            "project",  "team",    "review", "plan",   "call",     "email",   "update",  "budget",  "draft",   "design",
            "customer", "release", "notes",  "idea",   "question", "answer",  "follow",  "up",      "later",   "today",
            "monday",   "friday",  "sprint", "status", "launch",   "market",  "invoice", "travel",  "hotel",   "flight",
            "report",   "data",    "sales",  "hiring", "offer",    "goals",   "quarter", "roadmap", "feature", "bug",
            "fix",      "test",    "deploy", "server", "client",   "garden",  "milk",    "bread",   "coffee",  "dinner",
            "doctor",   "family",  "school", "music",  "guitar",   "weekend", "holiday", "money",   "rent",    "car",
            "kitchen",  "office",  "laptop", "phone",  "account",  "podcast", "chapter", "paper",   "deadline"};
        static const char *const syllables[] = {"ka", "lo", "me",  "ri", "tan", "sen", "por", "qui", "de", "la",
                                                "mu", "st", "ing", "ab", "ex",  "or",  "an",  "el",  "un", "ve",
                                                "co", "pr", "ly",  "er", "in",  "ch",  "br",  "gr",  "fl", "sa",
                                                "ti", "mo", "ne",  "ra", "vi",  "zo",  "go",  "ha",  "jo", "pe"};
        std::vector<QString> out;
        for (const char *word : common)
            out.push_back(QString::fromLatin1(word));
        QRandomGenerator random(11);
        while (out.size() < 6000) {
            QString word;
            const int parts = 2 + random.bounded(3);
            for (int p = 0; p < parts; ++p)
                word += QLatin1StringView(syllables[random.bounded(int(std::size(syllables)))]);
            out.push_back(word);
        }
        return out;
    }();
    return words;
}

inline const QString &word(QRandomGenerator &random)
{
    const std::vector<QString> &words = vocabulary();
    // The sum 1 + 1/2 + ... + 1/n is close to ln(n) + 0.5772, and undoing it for an even draw u
    // gives a rank whose chance falls off roughly as 1/rank. With 6000 words the sum is about
    // 9.28, so u = 0.5 gives exp(4.06), which is rank 58.
    const double harmonic = std::log(double(words.size())) + 0.5772;
    const auto rank = qsizetype(std::exp(random.generateDouble() * harmonic - 0.5772));
    // A u just short of 1 lands next to 6000; the clamp keeps rounding from reading past the last
    // word.
    return words[size_t(std::clamp<qsizetype>(rank, 0, qsizetype(words.size()) - 1))];
}

// A body of about the given number of characters.
inline QString body(int index, int characters, QRandomGenerator &random)
{
    QString text = QStringLiteral("# Note %1\n\n").arg(index);
    text.reserve(characters + 256);
    while (text.size() < characters) {
        // Four of the eight draws add no prefix, so about half of the lines are plain sentences.
        switch (random.bounded(8)) {
        case 0: text += QLatin1StringView("- [ ] "); break;
        case 1: text += QLatin1StringView("- [x] "); break;
        case 2: text += QLatin1StringView("- "); break;
        case 3: text += QLatin1StringView("\n## "); break;
        default: break;
        }
        const int count = 5 + random.bounded(14);
        for (int w = 0; w < count; ++w) {
            if (w > 0)
                text += u' ';
            const QString &next = word(random);
            text += w == 0 ? next.left(1).toUpper() + next.mid(1) : next;
        }
        text += QLatin1StringView(".\n");
    }
    return text;
}

// Body length: 2 KB to 20 KB, most near 2 KB; one note in 500 of 200 KB.
inline int bodyLength(int index, QRandomGenerator &random)
{
    if (index % 500 == 499)
        return 200 * 1024;
    // Squaring u crowds the lengths toward the short end: u = 0.5 gives 2048 * 10^0.25 = 3641, and
    // u near 1 approaches 20480.
    const double u = random.generateDouble();
    return int(2048 * std::pow(10.0, u * u));
}

// Writes count notes into the store at path; scale multiplies every body's
// length (2: the same notes with twice the text).
inline bool write(const QString &path, int count, int scale = 1)
{
    QRandomGenerator random(42);
    const Date firstCreated = Date::fromUnixTime(1704067200.0); // 2024-01-01
    constexpr int kBatch = 5000;
    // Each round opens the store at path again, adds its notes and drops the container. Batches
    // saved before a failure stay in the file, and a count of 0 returns true without opening
    // anything.
    for (int first = 0; first < count; first += kBatch) {
        StoreError error;
        std::unique_ptr<ModelContainer> container =
            ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
        if (!container) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(error.description()));
            return false;
        }
        ModelContext *context = container->mainContext();
        context->setAutosaveEnabled(false);
        for (int i = first; i < std::min(count, first + kBatch); ++i) {
            const QString title = word(random) + u' ' + word(random);
            const int length = bodyLength(i, random) * scale;
            auto *note = new Note(title, body(i, length, random), std::nullopt);
            note->setCreatedAt(firstCreated.addingTimeInterval(i * 60.0));
            note->setUpdatedAt(firstCreated.addingTimeInterval(random.bounded(365.0 * 86400.0)));
            note->setIsPinned(i % 97 == 0);
            context->insert(note);
        }
        if (!context->save(&error)) {
            std::fprintf(stderr, "cannot save %s: %s\n", qPrintable(path), qPrintable(error.description()));
            return false;
        }
    }
    return true;
}

// The bytes of text the store holds in its notes' titles and bodies (UTF-8).
inline qint64 storedTextBytes(const QString &path)
{
    sqlite3 *db = nullptr;
    qint64 bytes = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *query = nullptr;
        // length() of text counts characters; the cast to BLOB makes it count bytes. On an empty
        // table sum() is NULL, which reads back as 0, while -1 means the file could not be opened
        // or queried.
        const char *sql = "SELECT sum(length(CAST(title AS BLOB)) + length(CAST(content AS BLOB))) FROM Note";
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
            bytes = sqlite3_column_int64(query, 0);
        // The statement has to go before its connection closes. Both calls accept null, so they
        // also serve the paths that failed.
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return bytes;
}

} // namespace RealisticNotes
