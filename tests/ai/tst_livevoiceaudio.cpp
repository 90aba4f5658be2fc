#include "MainWithoutGlobalTeardown.h"
#include "MissingRig.h"
#include "PcmSignal.h"
#include "TestWaits.h"
#include "ai/LiveVoiceRoute.h"
#include "ai/QtLiveVoiceAudio.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTone = 440.0;

// Runs on the private PulseAudio server that scripts/test.sh starts; under
// CI a missing server is a failure.
bool haveRig()
{
    return qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG");
}

using PcmSignal::samples;
using PcmSignal::sineSecondsByEnergy;
using PcmSignal::soundingSpan;

// Whether the samples hold at least the given seconds of sound, followed by a fifth of a second of silence: the
// sound has been heard to its end.
bool heardToItsEnd(const QList<qint16> &pcm, double seconds, int rate)
{
    const auto [first, last] = soundingSpan(pcm);
    return first >= 0 && last - first + 1 >= qsizetype(seconds * rate) && pcm.size() - 1 - last >= rate / 5;
}

// How much of the span is the tone, whatever its phase: 1 for a pure tone.
double toneCorrelation(const QList<qint16> &pcm, qsizetype first, qsizetype last, int rate)
{
    double sine = 0, cosine = 0, energy = 0, reference = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const double phase = 2 * std::numbers::pi * kTone * double(i) / rate;
        sine += pcm.at(i) * std::sin(phase);
        cosine += pcm.at(i) * std::cos(phase);
        energy += double(pcm.at(i)) * pcm.at(i);
        reference += 0.5;
    }
    return energy > 0 ? std::sqrt(sine * sine + cosine * cosine) / std::sqrt(energy * reference) : 0;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return TestWaits::until([&] { return process.state() == QProcess::NotRunning; })
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class LiveVoiceAudioTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QUILLET_REQUIRE_RIG(haveRig(), "no PulseAudio test server (scripts/test.sh starts one)"); }

    // With no sound server there is no microphone, and the sound side tells that no server answered; with the
    // test server both are there.
    void noSoundServerIsNoMicrophone()
    {
        {
            QtLiveVoiceAudio audio;
            QVERIFY(audio.microphoneAvailable());
            QVERIFY(audio.soundServerAnswers());
        }
        const QByteArray rig = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-test/native");
        QtLiveVoiceAudio audio;
        const bool microphone = audio.microphoneAvailable();
        const bool server = audio.soundServerAnswers();
        qputenv("PULSE_SERVER", rig);
        QVERIFY(!microphone);
        QVERIFY(!server);
    }

    // What is played into the microphone reaches the conversation as the same
    // sound at 16 kHz, as long as it was played.
    void microphoneReachesTheConversation()
    {
        QTemporaryDir dir;
        const QString tone = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(run(QStringLiteral("sox"),
                    {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                     QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), tone, QStringLiteral("synth"),
                     QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("gain"),
                     QStringLiteral("-6")}));
        QtLiveVoiceAudio audio;
        QVERIFY(audio.microphoneAvailable());
        QByteArray captured;
        double loudest = 0;
        LiveVoiceAudio::Handlers handlers;
        handlers.block = [&](const QByteArray &pcm, double level) {
            captured += pcm;
            loudest = std::max(loudest, level);
        };
        QVERIFY(audio.start(handlers));
        // The capture runs once its first block has come; the tone is played into it then.
        QVERIFY(TestWaits::until([&] { return !captured.isEmpty(); }));
        QVERIFY(run(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), tone}));
        // What the sound server still holds of the tone comes before the stop.
        QVERIFY2(TestWaits::until([&] { return heardToItsEnd(samples(captured), 1.9, 16000); }),
                 "the tone was not captured to its end");
        audio.stop();

        const QList<qint16> pcm = samples(captured);
        const auto [first, last] = soundingSpan(pcm);
        QVERIFY(first >= 0);
        const double seconds = double(last - first + 1) / 16000;
        QVERIFY2(std::abs(seconds - 2.0) <= 0.1, qPrintable(QString::number(seconds)));
        const double correlation = toneCorrelation(pcm, first, last, 16000);
        QVERIFY2(correlation >= 0.9, qPrintable(QString::number(correlation)));
        QVERIFY(loudest >= 8);
    }

    // The model's speech is heard on the default sink, as long as it was sent.
    void speechIsHeard()
    {
        QTemporaryDir dir;
        const QString recording = dir.filePath(QStringLiteral("heard.raw"));
        QProcess recorder;
        recorder.start(QStringLiteral("parec"),
                       {QStringLiteral("--latency-msec=20"), QStringLiteral("--device=vsink.monitor"),
                        QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=24000"),
                        QStringLiteral("--channels=1"), recording});
        QVERIFY(recorder.waitForStarted());
        QFile file(recording);
        // The recorder records once its file grows.
        QVERIFY(TestWaits::until([&] { return file.size() > 0; }));
        QtLiveVoiceAudio audio;
        QVERIFY(audio.start({}));
        QByteArray speech;
        for (int i = 0; i < 24000; ++i) {
            char raw[2];
            qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * std::numbers::pi * kTone * i / 24000)), raw);
            speech.append(raw, 2);
        }
        audio.play(speech);
        // The null sink starts a new stream late (about 1.6 s here), so the whole reply is awaited.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray recorded;
        QVERIFY2(TestWaits::until([&] {
                     recorded += file.readAll();
                     return heardToItsEnd(samples(recorded), 0.95, 24000);
                 }),
                 "the reply was not heard to its end");
        audio.stop();
        recorder.terminate();
        QVERIFY(recorder.waitForFinished(5000));

        recorded += file.readAll();
        const QList<qint16> pcm = samples(recorded);
        const auto [first, last] = soundingSpan(pcm);
        QVERIFY(first >= 0);
        // Heard whole and once: the sound's energy is a second of the tone. (A busy machine may leave a gap
        // in the middle, where the sound server ran dry, so the span from first to last sound may be longer.)
        const double heard = sineSecondsByEnergy(pcm, first, last, 8000, 24000);
        const double span = double(last - first + 1) / 24000;
        QVERIFY2(std::abs(heard - 1.0) <= 0.05 && span >= 0.95,
                 qPrintable(QStringLiteral("heard %1 s over %2 s").arg(heard).arg(span)));
    }

    // The rig's null sink is no headset: half duplex.
    void nullSinkIsSpeakers()
    {
        const std::optional<LiveVoiceRoute::Sink> sink = LiveVoiceRoute::defaultSink(2000);
        QVERIFY(sink);
        QVERIFY(!LiveVoiceRoute::isWorn(sink));
    }
};

QUILLET_GUILESS_MAIN_WITHOUT_GLOBAL_TEARDOWN(LiveVoiceAudioTest)
#include "tst_livevoiceaudio.moc"
