#include "ai/LiveVoiceResampler.h"

#include <QTest>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <vector>

Q_DECLARE_METATYPE(LiveVoiceResampler::SampleKind)

namespace {

constexpr double kTone = 440.0;
constexpr double kAmplitude = 0.1;

void appendSample(QByteArray &bytes, double value, LiveVoiceResampler::SampleKind kind)
{
    switch (kind) {
    case LiveVoiceResampler::SampleKind::UInt8:
        bytes.append(char(static_cast<unsigned char>(std::lround(value * 127) + 128)));
        break;
    case LiveVoiceResampler::SampleKind::Int16: {
        char raw[2];
        qToLittleEndian<qint16>(qint16(std::lround(value * 32767)), raw);
        bytes.append(raw, 2);
        break;
    }
    case LiveVoiceResampler::SampleKind::Int32: {
        char raw[4];
        qToLittleEndian<qint32>(qint32(std::lround(value * 2147483647.0)), raw);
        bytes.append(raw, 4);
        break;
    }
    case LiveVoiceResampler::SampleKind::Float: {
        const float sample = float(value);
        bytes.append(reinterpret_cast<const char *>(&sample), 4);
        break;
    }
    }
}

// The best normalised cross-correlation of got with the tone at 16 kHz over
// small lags (the resampler's delay).
double correlationWithTone(const QList<qint16> &got)
{
    std::vector<double> tone(size_t(got.size()));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin(2 * std::numbers::pi * kTone * double(i) / 16000.0);
    double best = 0;
    for (int lag = 0; lag < 200; ++lag) {
        double dot = 0, a = 0, b = 0;
        for (qsizetype i = 1000; i + lag < got.size(); ++i) {
            const double expected = tone[size_t(i)];
            const double sample = got.at(i + lag);
            dot += sample * expected;
            a += sample * sample;
            b += expected * expected;
        }
        if (a > 0 && b > 0)
            best = std::max(best, dot / std::sqrt(a * b));
    }
    return best;
}

} // namespace

class LiveVoiceResamplerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsToSixteenKilohertzMono_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<LiveVoiceResampler::SampleKind>("kind");
        QTest::newRow("48 kHz stereo float") << 48000 << 2 << LiveVoiceResampler::SampleKind::Float;
        QTest::newRow("44.1 kHz mono s16") << 44100 << 1 << LiveVoiceResampler::SampleKind::Int16;
        QTest::newRow("48 kHz mono s32") << 48000 << 1 << LiveVoiceResampler::SampleKind::Int32;
        QTest::newRow("16 kHz mono u8") << 16000 << 1 << LiveVoiceResampler::SampleKind::UInt8;
    }
    // A tone captured block by block comes out as the same tone, as long as
    // it went in, with the level the meter shows.
    void convertsToSixteenKilohertzMono()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(LiveVoiceResampler::SampleKind, kind);
        LiveVoiceResampler resampler(rate, channels, kind);
        QVERIFY(resampler.isValid());

        constexpr int blocks = 12;
        QList<qint16> out;
        double level = 0;
        qint64 frame = 0;
        for (int b = 0; b < blocks; ++b) {
            QByteArray input;
            for (int i = 0; i < LiveVoiceResampler::BlockFrames; ++i, ++frame) {
                const double value = kAmplitude * std::sin(2 * std::numbers::pi * kTone * double(frame) / rate);
                for (int c = 0; c < channels; ++c)
                    appendSample(input, value, kind);
            }
            QCOMPARE(input.size(), qsizetype(LiveVoiceResampler::BlockFrames) * resampler.bytesPerFrame());
            const LiveVoiceResampler::Block block =
                resampler.convert(input.constData(), LiveVoiceResampler::BlockFrames);
            QCOMPARE(block.pcm.size() % 2, 0);
            for (qsizetype i = 0; i + 1 < block.pcm.size(); i += 2)
                out.append(qFromLittleEndian<qint16>(block.pcm.constData() + i));
            level = block.level;
        }
        const double expectedFrames = double(blocks) * LiveVoiceResampler::BlockFrames * 16000.0 / rate;
        QVERIFY2(std::abs(out.size() - expectedFrames) <= expectedFrames * 0.05,
                 qPrintable(QString::number(out.size())));
        QVERIFY2(correlationWithTone(out) >= 0.99, qPrintable(QString::number(correlationWithTone(out))));
        const double expectedLevel = kAmplitude * 2 / std::numbers::pi * 600; // mean |sin| is 2/pi
        QVERIFY2(std::abs(level - expectedLevel) < 1.0, qPrintable(QString::number(level)));
    }

    void levelIsCapped()
    {
        const std::vector<float> loud(100, 0.9f);
        QCOMPARE(LiveVoiceResampler::level(loud.data(), qsizetype(loud.size())), 100.0);
        QCOMPARE(LiveVoiceResampler::level(loud.data(), 0), 0.0);
    }

    // The meter reads the first channel alone: a loud left and a silent right
    // channel meter as loud, a silent left one as silent.
    void levelFollowsTheFirstChannel()
    {
        for (const bool leftLoud : {true, false}) {
            LiveVoiceResampler resampler(48000, 2, LiveVoiceResampler::SampleKind::Float);
            QByteArray input;
            for (int frame = 0; frame < 480; ++frame) {
                appendSample(input, leftLoud ? 0.1 : 0.0, LiveVoiceResampler::SampleKind::Float);
                appendSample(input, leftLoud ? 0.0 : 0.1, LiveVoiceResampler::SampleKind::Float);
            }
            const LiveVoiceResampler::Block block = resampler.convert(input.constData(), 480);
            QVERIFY2(std::abs(block.level - (leftLoud ? 60.0 : 0.0)) < 0.01, qPrintable(QString::number(block.level)));
        }
    }

    void refusesNonsense()
    {
        QVERIFY(!LiveVoiceResampler(0, 1, LiveVoiceResampler::SampleKind::Float).isValid());
        QVERIFY(!LiveVoiceResampler(48000, 0, LiveVoiceResampler::SampleKind::Float).isValid());
    }
};

QTEST_GUILESS_MAIN(LiveVoiceResamplerTest)
#include "tst_livevoiceresampler.moc"
