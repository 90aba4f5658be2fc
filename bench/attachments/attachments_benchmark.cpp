// The attachment index's costs. Goal: indexing 1 MB and 10 MB of text takes
// at most 1.5 times writing the same text into an SQLite FTS5 table in one
// transaction, measured in the same run (BM_Fts5Anchor). Removing an
// attachment of 10,000 chunks is reported.
#include "attachments/LocalAttachmentIndex.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString text(qsizetype bytes)
{
    static const QStringList words{QStringLiteral("factura"), QStringLiteral("importe"),   QStringLiteral("total"),
                                   QStringLiteral("the"),     QStringLiteral("quarterly"), QStringLiteral("report"),
                                   QStringLiteral("north"),   QStringLiteral("lakes"),     QStringLiteral("2026")};
    QString out;
    out.reserve(bytes);
    for (int i = 0; out.size() < bytes; ++i)
        out += words[(i * 7) % words.size()] + (i % 17 == 16 ? QLatin1Char('\n') : QLatin1Char(' '));
    return out;
}

void BM_Index(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalAttachmentIndex index(dir.filePath(QStringLiteral("AttachmentIndex.sqlite")));
    const QString body = text(state.range(0) * 1024 * 1024);
    const QUuid attachment = QUuid::createUuid();
    const QUuid note = QUuid::createUuid();
    for (auto _ : state) {
        if (!index.index(attachment, note, QStringLiteral("a.pdf"), body))
            state.SkipWithError("indexing failed");
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

// The same text written once into an FTS5 table, in one transaction.
void BM_Fts5Anchor(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("fts.sqlite")).toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE chunks USING fts5(text)", nullptr, nullptr, nullptr);
    const QByteArray body = text(state.range(0) * 1024 * 1024).toUtf8();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN; DELETE FROM chunks;", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO chunks (text) VALUES (?)", -1, &insert, nullptr);
        sqlite3_bind_text(insert, 1, body.constData(), int(body.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_Remove10000Chunks(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalAttachmentIndex index(dir.filePath(QStringLiteral("AttachmentIndex.sqlite")));
    // 10,000 chunks of 180 new words each, plus the last 40.
    const qsizetype words = 180LL * 10'000 + 40;
    QString body;
    body.reserve(words * 4);
    for (qsizetype i = 0; i < words; ++i)
        body += QStringLiteral("w%1 ").arg(i % 1000);
    const QUuid attachment = QUuid::createUuid();
    for (auto _ : state) {
        state.PauseTiming();
        index.index(attachment, QUuid::createUuid(), QStringLiteral("big.pdf"), body);
        state.ResumeTiming();
        index.remove(attachment);
    }
    state.counters["chunks"] = double(LocalAttachmentIndex::chunk(body).size());
}

} // namespace

BENCHMARK(BM_Index)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fts5Anchor)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove10000Chunks)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
