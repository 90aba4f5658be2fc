// One 4096-frame block of 48 kHz stereo float microphone audio (about 85 ms)
// through the capture path: level, resampling to 16 kHz mono s16, Base64 and
// the compact JSON of the audio message. The "share" counter is the cost as a
// fraction of the block's real duration (the goal is under 0.6 %).
#include "ai/LiveVoiceProtocol.h"
#include "ai/LiveVoiceResampler.h"

#include <QByteArray>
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

} // namespace

BENCHMARK_MAIN();
