// The voice conversation end to end on the private PulseAudio server of
// tests/support/audio-rig.sh: the real microphone and speaker path (Qt
// Multimedia, libsoxr, the libpulse route and default-device subscription)
// between the fake AI proxy and the fake realtime server, on real time.
#include "FakeAiProxy.h"
#include "FakeLiveServer.h"
#include "MainWithoutGlobalTeardown.h"
#include "MissingRig.h"
#include "PcmSignal.h"
#include "TestWaits.h"
#include "ai/LiveVoiceProtocol.h"
#include "ai/LiveVoiceService.h"
#include "ai/QtLiveVoiceAudio.h"
#include "editor/MainQueue.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "shell/AnalyticsService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {

const QString kToken = QStringLiteral("rig-token");
const QString kClip =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav");
const QString kLongClip = // 7 s
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0870.wav");

// A reply played on a busy machine, whose output the application feeds late, runs dry in the middle: the sound
// server plays silence there and, as the sound comes again, drops what it had taken in of it but not yet played
// (15 to 20 ms each time, measured on the test server with the output's 100 ms buffer).
constexpr double kLostWhereItRanDry = 0.025;
// A reply is over once the sound server has played this long (by what the listener recorded, in the server's own
// time) and no more of it has come.
constexpr double kOverAfterSeconds = 5;

bool haveRig()
{
    return qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG");
}

using PcmSignal::peak;
using PcmSignal::samples;
using PcmSignal::sineSecondsByEnergy;
using PcmSignal::soundingSpan;

// The best normalised cross-correlation of the reference within the
// captured signal, over shifts of up to maxShift around the given one.
double bestCorrelation(const QList<qint16> &captured, const QList<qint16> &reference, qsizetype shift,
                       qsizetype maxShift)
{
    double referenceEnergy = 0;
    for (qint16 s : reference)
        referenceEnergy += double(s) * s;
    double best = 0;
    for (qsizetype lag = shift - maxShift; lag <= shift + maxShift; ++lag) {
        double product = 0, energy = 0;
        for (qsizetype i = 0; i < reference.size(); ++i) {
            const qsizetype j = i + lag;
            if (j < 0 || j >= captured.size())
                continue;
            product += double(captured.at(j)) * reference.at(i);
            energy += double(captured.at(j)) * captured.at(j);
        }
        if (energy > 0 && referenceEnergy > 0)
            best = std::max(best, product / std::sqrt(energy * referenceEnergy));
    }
    return best;
}

QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

bool pactl(const QStringList &arguments)
{
    bool ok = false;
    run(QStringLiteral("pactl"), arguments, &ok);
    return ok;
}

// The index of the loaded module whose arguments name key + name.
QString moduleOf(const QString &name, const QString &key = QStringLiteral("source_name="))
{
    const QStringList lines =
        QString::fromUtf8(
            run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}))
            .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpression argument(QStringLiteral("(^|\\s)") + QRegularExpression::escape(key + name)
                                          + QStringLiteral("(\\s|$)"));
        if (line.section(QLatin1Char('\t'), 2, 2).contains(argument))
            return line.section(QLatin1Char('\t'), 0, 0);
    }
    return {};
}

// The names of the devices that streams of the given kind ("source-outputs"
// or "sink-inputs") are connected to, one per stream.
QStringList connectedDevices(const QString &streams, const QString &devices)
{
    const auto rows = [](const QString &list) {
        return QString::fromUtf8(run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), list}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    QHash<QString, QString> names;
    for (const QString &line : rows(devices))
        names.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1, 1));
    QStringList connected;
    for (const QString &line : rows(streams))
        connected.append(names.value(line.section(QLatin1Char('\t'), 1, 1)));
    return connected;
}

// The same, but for the sinks' monitors (which the remapped sources of the
// rig record themselves).
QStringList streamDevices(const QString &streams, const QString &devices)
{
    QStringList connected = connectedDevices(streams, devices);
    connected.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".monitor")); });
    return connected;
}

QStringList recordedSources()
{
    return streamDevices(QStringLiteral("source-outputs"), QStringLiteral("sources"));
}

QStringList playedSinks()
{
    return streamDevices(QStringLiteral("sink-inputs"), QStringLiteral("sinks"));
}

constexpr double kToneAmplitude = 8000;

// A 440 Hz tone at 24 kHz, as the model's speech.
QByteArray tone(int milliseconds)
{
    QByteArray pcm;
    const int frames = milliseconds * 24;
    for (int i = 0; i < frames; ++i) {
        char raw[2];
        qToLittleEndian<qint16>(qint16(kToneAmplitude * std::sin(2 * std::numbers::pi * 440 * i / 24000)), raw);
        pcm.append(raw, 2);
    }
    return pcm;
}

QByteArray spoken(const QByteArray &pcm)
{
    return R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"mimeType":"audio/pcm;rate=24000","data":")"
        + pcm.toBase64() + R"("}}]}}})";
}

const QByteArray kTurnComplete = R"({"serverContent":{"turnComplete":true}})";

// The real sound side, counting what the conversation hands it to play.
class CountingAudio : public LiveVoiceAudio
{
public:
    bool microphoneAvailable() override { return real.microphoneAvailable(); }
    bool start(Handlers handlers) override { return real.start(std::move(handlers)); }
    void stop() override { real.stop(); }
    void play(const QByteArray &pcm24k) override
    {
        playedBytes += pcm24k.size();
        real.play(pcm24k);
    }
    void flush() override { real.flush(); }
    bool isHeadphoneOutput() override { return real.isHeadphoneOutput(); }

    QtLiveVoiceAudio real;
    qsizetype playedBytes = 0;
};

// Records a sink's monitor (what the computer plays there) at 24 kHz.
class Listener
{
public:
    explicit Listener(const QString &sink = QStringLiteral("vsink"))
    {
        // Ready once the sound server lists parec as recording: a busy machine
        // connects it late, and the start of what plays would be lost.
        const QString monitor = sink + QStringLiteral(".monitor");
        const auto recorders = [&monitor] {
            return connectedDevices(QStringLiteral("source-outputs"), QStringLiteral("sources")).count(monitor);
        };
        const qsizetype before = recorders();
        m_process.start(QStringLiteral("parec"),
                        {QStringLiteral("--latency-msec=20"), QStringLiteral("--device=") + monitor,
                         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=24000"),
                         QStringLiteral("--channels=1"), m_dir.filePath(QStringLiteral("heard.raw"))});
        m_ready = m_process.waitForStarted() && TestWaits::until([&] { return recorders() > before; })
            && TestWaits::until([&] { return recorded() > 0; });
    }
    QList<qint16> stop()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
        return heardSoFar();
    }
    // What parec has written so far, from sample `from` on.
    QList<qint16> heardSoFar(qsizetype from = 0) const
    {
        QFile file(m_dir.filePath(QStringLiteral("heard.raw")));
        return file.open(QIODevice::ReadOnly) && file.seek(2 * from) ? samples(file.readAll()) : QList<qint16>();
    }
    // How many samples parec has written: a look this process can take often while the application it tests
    // plays its sound on the same thread.
    qsizetype recorded() const { return QFileInfo(m_dir.filePath(QStringLiteral("heard.raw"))).size() / 2; }
    // The tone heard from sample `from` on: where it sounds, how often it ran dry in the middle (a stretch of quiet
    // longer than a hundredth of a second between its first and last samples), and how many seconds of it the
    // sound holds by its energy (a gap adds nothing, a part heard twice adds its length again).
    struct Tone
    {
        qsizetype first = -1;
        qsizetype last = -1;
        int gaps = 0;
        double seconds = 0;
        qsizetype recorded = 0; // samples recorded from `from` on
    };
    Tone toneFrom(qsizetype from) const { return toneIn(heardSoFar(from)); }
    static Tone toneIn(const QList<qint16> &heard)
    {
        Tone tone;
        tone.recorded = heard.size();
        if (peak(heard) < 1000)
            return tone;
        std::tie(tone.first, tone.last) = soundingSpan(heard);
        const int quiet = peak(heard) / 10;
        qsizetype run = 0;
        for (qsizetype i = tone.first; i <= tone.last; ++i) {
            run = std::abs(int(heard.at(i))) > quiet ? 0 : run + 1;
            tone.gaps += run == 240 ? 1 : 0;
        }
        tone.seconds = sineSecondsByEnergy(heard, tone.first, tone.last, kToneAmplitude, 24000);
        return tone;
    }
    // Whether a tone of `seconds` was heard whole and once from sample `from` on: it started, ended (a quarter of a
    // second of quiet followed it), and its energy is as long as the tone, less what the sound server drops where
    // it ran dry.
    static bool isWhole(const Tone &tone, double seconds)
    {
        return tone.first >= 0 && tone.recorded - tone.last > 6000
            && tone.seconds >= 0.95 * seconds - tone.gaps * kLostWhereItRanDry && tone.seconds <= 1.05 * seconds;
    }
    // Whether a sound started and ended from sample `from` on.
    bool heardASoundFrom(qsizetype from) const
    {
        const Tone tone = toneFrom(from);
        return tone.first >= 0 && tone.recorded - tone.last > 6000;
    }
    // Waits until a tone of `seconds` has been heard whole from sample `from` on, as long as the sound server plays
    // it: the wait ends, heard whole or not, once the server has played kOverAfterSeconds of its own time since
    // more of the tone last came, or the test's limit comes while it records nothing (it stopped).
    bool waitForWhole(qsizetype from, double seconds) const
    {
        Tone tone = toneFrom(from);
        qsizetype grewAt = tone.recorded;
        double heard = tone.seconds;
        while (!isWhole(tone, seconds)) {
            if (tone.recorded - grewAt > qsizetype(kOverAfterSeconds * 24000))
                return false;
            // A look at the sound a tenth of a second at a time: reading it takes the thread the sound is fed from.
            const qsizetype before = from + tone.recorded;
            if (!TestWaits::until([&] { return recorded() > before; }))
                return false;
            QTest::qWait(100);
            tone = toneFrom(from);
            if (tone.seconds > heard + 0.001) {
                heard = tone.seconds;
                grewAt = tone.recorded;
            }
        }
        return true;
    }
    static QString describe(const Tone &tone)
    {
        return QStringLiteral("%1 s heard from %2 s to %3 s of %4 s recorded, running dry %5 times")
            .arg(tone.seconds)
            .arg(double(tone.first) / 24000)
            .arg(double(tone.last) / 24000)
            .arg(double(tone.recorded) / 24000)
            .arg(tone.gaps);
    }

    bool isReady() const { return m_ready; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

class LiveVoiceRigTest : public QObject
{
    Q_OBJECT

public:
    LiveVoiceRigTest()
        : m_preferences(m_home.filePath(QStringLiteral("Quillet.conf"))), m_settings(m_preferences),
          m_analytics(m_preferences)
    {
    }

private Q_SLOTS:
    void init()
    {
        QUILLET_REQUIRE_RIG(haveRig(), "no PulseAudio test server (scripts/test.sh starts one)");
        m_proxy = std::make_unique<FakeAiProxy>();
        m_live = std::make_unique<FakeLiveServer>(kToken);
        m_proxy->answer(QString::fromLatin1(LiveVoiceProtocol::TokenPath),
                        HttpReply::json(200, R"({"token":"rig-token","model":"m1"})"));
        m_proxy->answer(QString::fromLatin1(LiveVoiceProtocol::UsagePath), HttpReply::json(200, "{}"));
        m_audio = std::make_unique<CountingAudio>();
        m_service = std::make_unique<LiveVoiceService>(m_settings, m_analytics, *m_audio, MainQueue::shared(),
                                                       [] { return m_clock.elapsed(); });
        m_closes.clear();
        m_service->onClose = [this](const std::optional<QString> &reason) { m_closes.append(reason); };
    }
    void cleanup()
    {
        m_service.reset();
        m_audio.reset();
        m_live.reset();
        m_proxy.reset();
    }
    void initTestCase() { m_clock.start(); }

    // A LibriVox clip played into the microphone reaches the realtime server
    // as the same speech at 16 kHz s16 mono, as long as it was played.
    void speechReachesTheServer()
    {
        QTemporaryDir dir;
        const QString reference = dir.filePath(QStringLiteral("clip.raw"));
        bool converted = false;
        run(QStringLiteral("sox"),
            {kClip, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
             QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
             QStringLiteral("-t"), QStringLiteral("raw"), reference},
            &converted);
        QVERIFY(converted);
        QFile file(reference);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<qint16> expected = samples(file.readAll());

        QVERIFY(startListening());
        QVERIFY(TestWaits::until([] { return recordedSources().contains(QStringLiteral("vmic_src")); }));
        bool played = false;
        run(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), kClip}, &played);
        QVERIFY(played);
        // The clip's end has reached the server once half a second of quiet has come after it.
        QVERIFY(TestWaits::until([&] {
            const QList<qint16> sofar = samples(receivedAudio());
            const auto [first, last] = soundingSpan(sofar);
            return first >= 0 && sofar.size() - last > 8000;
        }));
        m_service->stop();

        const QList<qint16> received = samples(receivedAudio());
        const auto [first, last] = soundingSpan(received);
        const auto [expectedFirst, expectedLast] = soundingSpan(expected);
        QVERIFY(first >= 0 && expectedFirst >= 0);
        const double length = double(last - first + 1);
        const double expectedLength = double(expectedLast - expectedFirst + 1);
        QVERIFY2(std::abs(length / expectedLength - 1) <= 0.05,
                 qPrintable(QStringLiteral("%1 s for %2 s").arg(length / 16000).arg(expectedLength / 16000)));
        const double correlation = bestCorrelation(received, expected, first - expectedFirst, 800);
        QVERIFY2(correlation >= 0.9, qPrintable(QString::number(correlation)));
    }

    // On a speaker-like sink, nothing goes up while the reply plays; the
    // reply is heard, as long as it was sent, and sending resumes after it.
    void halfDuplexOnSpeakers()
    {
        QVERIFY(startListening());
        QVERIFY(!m_service->fullDuplex());
        // The user speaks all along.
        QProcess speech;
        speech.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), kLongClip});
        const auto quiet = qScopeGuard([&speech] {
            speech.kill();
            speech.waitForFinished();
        });
        QVERIFY(TestWaits::until([&] { return m_service->micLevel() >= LiveVoiceService::SpeechLevelThreshold; }));
        Listener listener;
        QVERIFY(listener.isReady());
        const int replyMs = 1500;
        QElapsedTimer sent;
        sent.start();
        m_live->sendText(spoken(tone(replyMs)));
        m_live->sendText(kTurnComplete);
        QVERIFY(TestWaits::until([&] { return m_service->micSuppressed(); }));
        // A block sent before the microphone shut may still be on its way: it arrives before the answer to a ping.
        QVERIFY(m_live->caughtUp());
        const qsizetype during = audioMessages();
        // Nothing goes up until the microphone opens again.
        qsizetype sentWhileShut = 0;
        QVERIFY(TestWaits::until([&] {
            sentWhileShut = audioMessages() - during;
            return !m_service->micSuppressed();
        }));
        QCOMPARE(sentWhileShut, 0);
        QVERIFY(TestWaits::until([&] { return audioMessages() > during; }));
        // The first block after the reply came once the microphone had opened again: the reply played, and the
        // microphone stayed shut for a while after it.
        QVERIFY2(sent.elapsed() >= replyMs + LiveVoiceService::MicReopenMs,
                 qPrintable(QString::number(sent.elapsed())));
        QVERIFY(TestWaits::until([&] { return peak(samples(receivedAudio(during))) > 1000; }));
        QCOMPARE(m_service->status(), LiveVoiceService::Status::Listening);
        // What a busy machine's sound server still holds of the reply plays out before the stop.
        const double replySeconds = replyMs / 1000.0;
        const bool over = listener.waitForWhole(0, replySeconds);
        m_service->stop();

        // Heard whole and once, by the sound's energy (a gap a busy machine left in the middle adds nothing).
        const Listener::Tone heard = Listener::toneIn(listener.stop());
        QVERIFY2(over && Listener::isWhole(heard, replySeconds)
                     && double(heard.last - heard.first + 1) / 24000 >= 0.95 * replySeconds,
                 qPrintable(Listener::describe(heard)));
    }

    // Muted, the reply is not played and the microphone stays open.
    void mutedReplyIsSilent()
    {
        QVERIFY(startListening(true));
        QVERIFY(m_live->waitForMessages(QStringLiteral("realtimeInput"), 3));
        Listener listener;
        QVERIFY(listener.isReady());
        m_live->sendText(spoken(tone(1000)));
        QVERIFY(TestWaits::until([&] { return m_service->isModelSpeaking(); }));
        const qsizetype before = audioMessages();
        // While the model speaks, the microphone keeps sending.
        bool shut = false;
        QVERIFY(TestWaits::until([&] {
            shut = shut || m_service->micSuppressed();
            return audioMessages() >= before + 8;
        }));
        QVERIFY(!shut);
        const qsizetype recordedAtTheTurnsEnd = listener.recorded();
        m_live->sendText(kTurnComplete);
        // The turn is over: nothing of the reply was handed to the speaker.
        QTRY_VERIFY(!m_service->isModelSpeaking());
        QCOMPARE(m_audio->playedBytes, 0);
        // The recording has gone on for longer than a wrongly played reply would have sounded.
        QVERIFY(TestWaits::until([&] { return listener.recorded() >= recordedAtTheTurnsEnd + 36000; }));
        m_service->stop();
        const QList<qint16> heard = listener.stop();
        QVERIFY(!heard.isEmpty());
        QVERIFY2(peak(heard) < 100, qPrintable(QString::number(peak(heard))));
    }

    // Another default microphone mid-conversation: the conversation goes on,
    // recording the new one.
    void defaultSourceSwitchKeepsTheConversation()
    {
        QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                       QStringLiteral("master=vmic.monitor"), QStringLiteral("source_name=vmic_alt")}));
        const auto restore = qScopeGuard([] {
            pactl({QStringLiteral("set-default-source"), QStringLiteral("vmic_src")});
            const QString module = moduleOf(QStringLiteral("vmic_alt"));
            if (!module.isEmpty())
                pactl({QStringLiteral("unload-module"), module});
        });
        QVERIFY(startListening());
        QVERIFY(TestWaits::until([] { return recordedSources().contains(QStringLiteral("vmic_src")); }));
        QVERIFY(pactl({QStringLiteral("set-default-source"), QStringLiteral("vmic_alt")}));
        QVERIFY2(TestWaits::until([] { return recordedSources() == QStringList{QStringLiteral("vmic_alt")}; }),
                 qPrintable(recordedSources().join(QLatin1Char(' '))));
        // Speech into the microphone (a silent rig source hardly delivers anything) reaches the server.
        const qsizetype before = audioMessages();
        bool played = false;
        run(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), kClip}, &played);
        QVERIFY(played);
        // The speech arriving after the switch is what shows the conversation went on.
        QVERIFY2(TestWaits::until(
                     [&] { return audioMessages() >= before + 10 && peak(samples(receivedAudio(before))) > 1000; }),
                 qPrintable(QStringLiteral("%1 blocks, peak %2")
                                .arg(audioMessages() - before)
                                .arg(peak(samples(receivedAudio(before))))));
        QCOMPARE(m_service->status(), LiveVoiceService::Status::Listening);
        QVERIFY(m_closes.isEmpty());
        m_service->stop();
    }

    // Another default output mid-conversation: the reply is heard there.
    void defaultSinkSwitchMovesTheReply()
    {
        QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=vsink_alt")}));
        const auto restore = qScopeGuard([] {
            pactl({QStringLiteral("set-default-sink"), QStringLiteral("vsink")});
            const QString module = moduleOf(QStringLiteral("vsink_alt"), QStringLiteral("sink_name="));
            if (!module.isEmpty())
                pactl({QStringLiteral("unload-module"), module});
        });
        // A new stream on a null sink starts late: the listener starts first, the reply comes once the speech
        // output has been on the new sink for a while.
        Listener listener(QStringLiteral("vsink_alt"));
        QVERIFY(listener.isReady());
        QVERIFY(startListening());
        QVERIFY(pactl({QStringLiteral("set-default-sink"), QStringLiteral("vsink_alt")}));
        QVERIFY(TestWaits::until([] { return playedSinks() == QStringList{QStringLiteral("vsink_alt")}; }));
        // A short reply first, until one is heard there: then the new sink plays, and the measured one goes.
        QVERIFY(TestWaits::until([&] {
            const qsizetype from = listener.recorded();
            m_live->sendText(spoken(tone(100)));
            m_live->sendText(kTurnComplete);
            return QTest::qWaitFor([&] { return listener.heardASoundFrom(from); }, 1000);
        }));
        const qsizetype from = listener.recorded();
        m_live->sendText(spoken(tone(1000)));
        m_live->sendText(kTurnComplete);
        const bool over = listener.waitForWhole(from, 1.0);
        QCOMPARE(m_service->status(), LiveVoiceService::Status::Listening);
        QVERIFY(m_closes.isEmpty());
        m_service->stop();
        // Heard whole and once: the sound's energy is a second of the tone, however long a gap a busy
        // machine left in the middle.
        const Listener::Tone heard = Listener::toneIn(listener.stop().mid(from));
        QVERIFY2(over && Listener::isWhole(heard, 1.0) && double(heard.last - heard.first + 1) / 24000 >= 0.95,
                 qPrintable(Listener::describe(heard)));
    }

    // The microphone unloaded mid-conversation (the server falls back to a
    // sink's monitor, which is no microphone): the conversation ends with the
    // microphone error.
    void unloadedMicrophoneEndsTheConversation()
    {
        const QString module = moduleOf(QStringLiteral("vmic_src"));
        QVERIFY(!module.isEmpty());
        const auto restore = qScopeGuard([] {
            if (moduleOf(QStringLiteral("vmic_src")).isEmpty())
                pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                       QStringLiteral("master=vmic.monitor"), QStringLiteral("source_name=vmic_src")});
            pactl({QStringLiteral("set-default-source"), QStringLiteral("vmic_src")});
        });
        QVERIFY(startListening());
        QVERIFY(m_live->waitForMessages(QStringLiteral("realtimeInput"), 2));
        QVERIFY(pactl({QStringLiteral("unload-module"), module}));
        QVERIFY(TestWaits::until([&] { return !m_closes.isEmpty(); }));
        QCOMPARE(m_closes.constFirst(), std::optional<QString>(qtTrId("voice.error.microphone")));
        QCOMPARE(m_service->status(), LiveVoiceService::Status::Idle);
        QVERIFY(recordedSources().isEmpty());
    }

private:
    bool startListening(bool mute = false)
    {
        m_service->start(QStringLiteral("Be brief"), QStringLiteral("Puck"), QJsonArray(), mute);
        return TestWaits::until([&] { return m_service->status() == LiveVoiceService::Status::Listening; });
    }
    qsizetype audioMessages() const { return m_live->messages(QStringLiteral("realtimeInput")).size(); }
    // The audio the server received, from the message numbered first on.
    QByteArray receivedAudio(qsizetype first = 0) const
    {
        QByteArray pcm;
        const QList<QJsonObject> inputs = m_live->messages(QStringLiteral("realtimeInput"));
        for (qsizetype i = first; i < inputs.size(); ++i) {
            const QJsonObject audio = inputs.at(i).value(QStringLiteral("audio")).toObject();
            if (audio.value(QStringLiteral("mimeType")).toString() != u"audio/pcm;rate=16000")
                return {};
            pcm += QByteArray::fromBase64(audio.value(QStringLiteral("data")).toString().toLatin1());
        }
        return pcm;
    }

    static inline QElapsedTimer m_clock;
    QTemporaryDir m_home;
    Preferences m_preferences;
    ServiceSettings m_settings;
    AnalyticsService m_analytics;
    std::unique_ptr<FakeAiProxy> m_proxy;
    std::unique_ptr<FakeLiveServer> m_live;
    std::unique_ptr<CountingAudio> m_audio;
    std::unique_ptr<LiveVoiceService> m_service;
    QList<std::optional<QString>> m_closes;
};

QUILLET_GUILESS_MAIN_WITHOUT_GLOBAL_TEARDOWN(LiveVoiceRigTest)
#include "tst_livevoicerig.moc"
