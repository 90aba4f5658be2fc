// The note lock's costs. Goals: saveDraft of a 1 MB body (reseal under a fresh
// nonce and store) takes at most twice a SHA-256 of the same bytes, measured
// in the same run; one PIN derivation (PBKDF2-HMAC-SHA256, 200,000 rounds) is
// reported, since every unlock attempt pays it on the main thread and it sets
// the price of searching the whole six-digit PIN space offline.
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "platform/crypto/AesGcm.h"
#include "platform/crypto/KeyDerivation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kBodySize = 1024 * 1024;

QString oneMegabyteBody()
{
    QString body;
    body.reserve(kBodySize);
    const QString line = QStringLiteral("- [ ] a line of a long locked note, written to be sealed again\n");
    while (body.size() + line.size() <= kBodySize)
        body += line;
    body += QString(kBodySize - body.size(), u'x');
    return body;
}

void BM_SaveDraft1MB(benchmark::State &state)
{
    NoteLockService lock;
    Note note(QStringLiteral("bench"), QString(), std::nullopt);
    if (!lock.enableLock(&note, QStringLiteral("123456"))) {
        state.SkipWithError("could not lock");
        return;
    }
    const QString body = oneMegabyteBody();
    for (auto _ : state) {
        lock.saveDraft(&note, body);
        benchmark::DoNotOptimize(note.encryptedContent());
    }
    state.SetBytesProcessed(state.iterations() * kBodySize);
}
BENCHMARK(BM_SaveDraft1MB)->Unit(benchmark::kMillisecond);

void BM_Sha256Of1MB(benchmark::State &state)
{
    const QByteArray bytes = oneMegabyteBody().toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    state.SetBytesProcessed(state.iterations() * kBodySize);
}
BENCHMARK(BM_Sha256Of1MB)->Unit(benchmark::kMillisecond);

void BM_PinDerivation(benchmark::State &state)
{
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            KeyDerivation::pbkdf2Sha256("012345", salt, NoteLockService::pbkdf2Iterations, AesGcm::KeySize));
    }
    // Counter "pinSpaceCoreHours": 1,000,000 PINs at this cost on one core.
    state.counters["pinSpaceCoreHours"] =
        benchmark::Counter(3600.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PinDerivation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
