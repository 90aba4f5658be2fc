// The voice conversation's capture path, against the audio's real time.
// captureBlock: one 4096-frame block of 48 kHz stereo float microphone audio
// (about 85 ms) through level, resampling to 16 kHz mono s16, Base64 and the
// compact JSON of the audio message; "share_percent" is the cost as a
// fraction of the block's real duration (the goal is under 0.6 %).
// blockToSocket: a finished block, handed over by the capture thread as the
// Qt Multimedia side does, until the conversation has written its message to
// the socket of a listening conversation (against local fakes of the AI
// proxy and the realtime service); the goal is under 10 ms.
#include "FakeAiProxy.h"
#include "FakeLiveServer.h"
#include "ai/LiveVoiceAudio.h"
#include "ai/LiveVoiceProtocol.h"
#include "ai/LiveVoiceResampler.h"
#include "ai/LiveVoiceService.h"
#include "editor/MainQueue.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "shell/AnalyticsService.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

constexpr int kRate = 48'000;
constexpr int kChannels = 2;

QByteArray speechLikeBlock(qint64 firstFrame)
{
    QByteArray bytes;
    bytes.reserve(LiveVoiceResampler::BlockFrames * kChannels * 4);
    for (int i = 0; i < LiveVoiceResampler::BlockFrames; ++i) {
        const double t = double(firstFrame + i) / kRate;
        const float value =
            float(0.2 * std::sin(2 * std::numbers::pi * 220 * t) * std::sin(2 * std::numbers::pi * 3 * t));
        for (int c = 0; c < kChannels; ++c)
            bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    return bytes;
}

void captureBlock(benchmark::State &state)
{
    LiveVoiceResampler resampler(kRate, kChannels, LiveVoiceResampler::SampleKind::Float);
    const QByteArray block = speechLikeBlock(0);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const LiveVoiceResampler::Block out = resampler.convert(block.constData(), LiveVoiceResampler::BlockFrames);
        QByteArray message = LiveVoiceProtocol::audioMessage(out.pcm);
        benchmark::DoNotOptimize(message);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double blockSeconds = double(LiveVoiceResampler::BlockFrames) / kRate;
    state.counters["share_percent"] = 100.0 * seconds / double(state.iterations()) / blockSeconds;
}
BENCHMARK(captureBlock)->Unit(benchmark::kMicrosecond);

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The sound side whose blocks the benchmark hands in.
class HandedAudio : public LiveVoiceAudio
{
public:
    bool microphoneAvailable() override { return true; }
    bool start(Handlers given) override
    {
        handlers = std::move(given);
        return true;
    }
    void stop() override { handlers = {}; }
    void play(const QByteArray &) override {}
    void flush() override {}
    bool isHeadphoneOutput() override { return false; }
    Handlers handlers;
};

// Stands for the capture thread: emits finished blocks with the time they were finished.
class BlockSource : public QObject
{
    Q_OBJECT
public:
    void finish(const QByteArray &pcm) { Q_EMIT block(pcm, 20.0, nowNs()); }
Q_SIGNALS:
    void block(const QByteArray &pcm, double level, qint64 finishedNs);
};

void blockToSocket(benchmark::State &state)
{
    const QString token = QStringLiteral("bench-token");
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
    ServiceSettings settings(preferences);
    AnalyticsService analytics(preferences);
    FakeAiProxy proxy;
    proxy.answer(QString::fromLatin1(LiveVoiceProtocol::TokenPath),
                 HttpReply::json(200, R"({"token":"bench-token","model":"m1"})"));
    FakeLiveServer live(token);
    HandedAudio audio;
    LiveVoiceService service(settings, analytics, audio, MainQueue::shared(), [] { return nowNs() / 1'000'000; });
    service.start(QStringLiteral("Be brief"), QStringLiteral("Puck"), QJsonArray(), false);
    if (!QTest::qWaitFor([&] { return service.status() == LiveVoiceService::Status::Listening; }, 10000)) {
        state.SkipWithError("the conversation did not start");
        return;
    }

    LiveVoiceResampler resampler(kRate, kChannels, LiveVoiceResampler::SampleKind::Float);
    const QByteArray pcm = resampler.convert(speechLikeBlock(0).constData(), LiveVoiceResampler::BlockFrames).pcm;
    QThread captureThread;
    BlockSource source;
    source.moveToThread(&captureThread);
    captureThread.start();
    QObject receiver;
    QEventLoop loop;
    double worstMs = 0;
    double totalMs = 0;
    // Queued onto the main thread, as QtLiveVoiceAudio receives its capture's blocks.
    QObject::connect(&source, &BlockSource::block, &receiver,
                     [&](const QByteArray &block, double level, qint64 finishedNs) {
                         audio.handlers.block(block, level);
                         const double ms = double(nowNs() - finishedNs) / 1e6;
                         worstMs = std::max(worstMs, ms);
                         totalMs += ms;
                         loop.quit();
                     });
    for (auto _ : state) {
        QMetaObject::invokeMethod(
            &source, [&source, &pcm] { source.finish(pcm); }, Qt::QueuedConnection);
        loop.exec();
    }
    captureThread.quit();
    captureThread.wait();
    service.stop();
    state.counters["mean_ms"] = totalMs / double(state.iterations());
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(blockToSocket)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "voice_benchmark.moc"
