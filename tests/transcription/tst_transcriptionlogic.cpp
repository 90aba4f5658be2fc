#include "model/TranscriptionSegment.h"
#include "platform/locale/Translations.h"
#include "transcription/DualAudioTranscriber.h"
#include "transcription/LiveTranscript.h"
#include "transcription/MicrophoneCaptureHelper.h"
#include "transcription/RecognitionPipeline.h"
#include "transcription/SourceSwitcher.h"
#include "transcription/SpeechModels.h"
#include "transcription/SpeechResampler.h"
#include "transcription/SystemAudioCaptureHelper.h"
#include "transcription/TranscriptMarkdown.h"
#include "transcription/TranscriptText.h"
#include "transcription/TranscriptionService.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A recogniser whose sessions the test answers by hand.
// What became of a session's task, kept beyond the task's life.
struct TaskTrace
{
    int appended = 0;
    bool ended = false;
    bool cancelled = false;
    bool destroyed = false;
};

class FakeTask : public SpeechRecognitionTask
{
public:
    explicit FakeTask(std::shared_ptr<TaskTrace> trace) : m_trace(std::move(trace)) {}
    ~FakeTask() override { m_trace->destroyed = true; }
    void append(const SharedAudioChunk &) override { ++m_trace->appended; }
    void endAudio() override { m_trace->ended = true; }
    void cancel() override { m_trace->cancelled = true; }

private:
    std::shared_ptr<TaskTrace> m_trace;
};

class FakeRecognizer : public SpeechRecognizer
{
public:
    QString locale() const override { return QStringLiteral("en-US"); }
    bool isAvailable() const override { return true; }
    std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks) override
    {
        ++started;
        traces.append(std::make_shared<TaskTrace>());
        return std::make_unique<FakeTask>(traces.last());
    }
    int started = 0;
    QList<std::shared_ptr<TaskTrace>> traces; // one per session, in order
};

struct PipelineRig
{
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    RecognitionPipeline pipeline{QStringLiteral("MIC"), recognizer};
    double now = 100;
    QList<std::pair<int, std::function<void()>>> scheduled;
    QStringList partials;
    QList<int> errors;

    PipelineRig()
    {
        pipeline.setClock([this] { return now; });
        pipeline.setScheduler([this](int ms, std::function<void()> work) { scheduled.append({ms, std::move(work)}); });
        pipeline.onPartial = [this](const QString &text) { partials.append(text); };
        pipeline.onError = [this](const RecognitionError &error) { errors.append(error.code); };
        pipeline.start();
    }
};

QString repeat(int n)
{
    return QString(n, QLatin1Char('a'));
}

} // namespace

class TestTranscriptionLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QLocale::English))); }

    void languageResolves_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("fr-CA then en-US") << "auto" << QStringList{"fr-CA", "en-US"} << "fr-FR";
        QTest::newRow("en-GB") << "auto" << QStringList{"en-GB"} << "en-US";
        QTest::newRow("pt-PT") << "auto" << QStringList{"pt-PT"} << "pt-BR";
        QTest::newRow("zh-Hant-TW") << "auto" << QStringList{"zh-Hant-TW"} << "zh-CN";
        QTest::newRow("nl then de") << "auto" << QStringList{"nl-NL", "de-DE"} << "de-DE";
        QTest::newRow("nl alone") << "auto" << QStringList{"nl-NL"} << "en-US";
        QTest::newRow("Auto is a code") << "Auto" << QStringList{"fr-FR"} << "Auto";
        QTest::newRow("es-AR unchanged") << "es-AR" << QStringList{"fr-FR"} << "es-AR";
    }
    void languageResolves()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, preferred);
        QFETCH(QString, resolved);
        QCOMPARE(TranscriptText::resolveLanguage(value, preferred), resolved);
    }

    void textsJoin_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("addition");
        QTest::addColumn<QString>("joined");
        QTest::newRow("padded") << "Hola"
                                << "  qué tal \n"
                                << "Hola qué tal";
        QTest::newRow("empty so far") << ""
                                      << " x "
                                      << "x";
        QTest::newRow("blank addition keeps the space") << "Hola "
                                                        << "   "
                                                        << "Hola ";
    }
    void textsJoin()
    {
        QFETCH(QString, existing);
        QFETCH(QString, addition);
        QFETCH(QString, joined);
        QCOMPARE(TranscriptText::appendText(existing, addition), joined);
    }

    void levels()
    {
        AudioChunk chunk;
        chunk.sampleRate = 16000;
        chunk.samples = {0.5f, -0.5f, 0.5f, -0.5f};
        QCOMPARE(TranscriptText::rmsLevel(chunk), 0.5f);
        QCOMPARE(TranscriptText::rmsLevel(AudioChunk()), 0.0f); // no frames, no NaN
        QCOMPARE(TranscriptText::meanAbsolute(AudioChunk()), 0.0f);
    }

    void localeCodesStayInsideTheModelsFolder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("es-ES") << "es-ES" << true;
        QTest::newRow("two letters") << "nl" << true;
        QTest::newRow("parent folder") << "../en-US" << false;
        QTest::newRow("slash") << "en/US" << false;
        QTest::newRow("absolute") << "/tmp" << false;
        QTest::newRow("empty") << "" << false;
    }
    void localeCodesStayInsideTheModelsFolder()
    {
        QFETCH(QString, locale);
        QFETCH(bool, accepted);
        QCOMPARE(SpeechModels::isLocaleCode(locale), accepted);
        if (!accepted)
            QVERIFY(!SpeechModels::filesFor(locale));
    }

    void oneSecondOfStereoBecomesOneSecondOfMono()
    {
        SpeechResampler resampler;
        qsizetype made = 0;
        for (int block = 0; block < 100; ++block) { // 10 ms blocks of 48 kHz stereo
            AudioChunk chunk;
            chunk.sampleRate = 48000;
            chunk.channels = 2;
            chunk.samples.resize(480 * 2);
            for (int i = 0; i < 480; ++i) {
                const float v = float(std::sin(2 * M_PI * 440 * (block * 480 + i) / 48000.0)) * 0.5f;
                chunk.samples[size_t(2 * i)] = v;
                chunk.samples[size_t(2 * i + 1)] = v;
            }
            const std::optional<AudioChunk> out = resampler.convert(chunk);
            QVERIFY(out);
            QCOMPARE(out->channels, 1);
            made += qsizetype(out->samples.size());
        }
        made += qsizetype(resampler.flush().samples.size());
        QVERIFY2(std::abs(made - 16000) <= 8, qPrintable(QString::number(made)));
    }

    // --- Recognition pipeline -------------------------------------------------------------

    void revisionRule_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("commits");
        QTest::newRow("30 then 19") << 30 << 19 << true;
        QTest::newRow("30 then 20") << 30 << 20 << false;
        QTest::newRow("9 then 2") << 9 << 2 << false;
        QTest::newRow("10 then 5") << 10 << 5 << true;
        QTest::newRow("10 then 6") << 10 << 6 << false;
    }
    void revisionRule()
    {
        QFETCH(int, previous);
        QFETCH(int, next);
        QFETCH(bool, commits);
        PipelineRig rig;
        const quint64 session = rig.pipeline.sessionId();
        rig.pipeline.handleResult(session, repeat(previous), false);
        rig.pipeline.handleResult(session, QString(next, QLatin1Char('b')), false);
        const QString expected = commits ? repeat(previous) + QLatin1Char(' ') + QString(next, QLatin1Char('b'))
                                         : QString(next, QLatin1Char('b'));
        QCOMPARE(rig.pipeline.fullText(), expected);
        QCOMPARE(rig.partials.last(), expected);
    }

    void sameTextReportsOnce()
    {
        PipelineRig rig;
        rig.pipeline.handleResult(rig.pipeline.sessionId(), QStringLiteral("hello"), false);
        rig.pipeline.handleResult(rig.pipeline.sessionId(), QStringLiteral("hello"), false);
        QCOMPARE(rig.partials, QStringList{QStringLiteral("hello")});
    }

    void errorCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("recycles");
        QTest::newRow("cancelled") << 216 << false << false;
        QTest::newRow("nothing heard") << 1110 << false << true;
        QTest::newRow("no match") << 203 << false << true;
        QTest::newRow("301") << 301 << false << true;
        QTest::newRow("other") << 1 << true << true;
    }
    void errorCodes()
    {
        QFETCH(int, code);
        QFETCH(bool, reported);
        QFETCH(bool, recycles);
        PipelineRig rig;
        const quint64 session = rig.pipeline.sessionId();
        rig.pipeline.handleResult(session, QStringLiteral("first words"), false);
        rig.now += 5; // past the shortest session
        rig.pipeline.handleError(session, {QStringLiteral("test"), code, QStringLiteral("failure")});
        QCOMPARE(rig.errors.size(), reported ? 1 : 0);
        QCOMPARE(rig.pipeline.sessionId(), recycles ? session + 1 : session);
        // The partial is banked either way but a cancel.
        QCOMPARE(rig.pipeline.fullText(), QStringLiteral("first words"));
    }

    void earlyFailureRestartsAfterTheShortestSession()
    {
        PipelineRig rig;
        rig.now += 5;
        rig.pipeline.handleResult(rig.pipeline.sessionId(), QString(), true); // recycles at once
        const quint64 second = rig.pipeline.sessionId();
        rig.now += 0.3;
        rig.scheduled.clear();
        rig.pipeline.handleError(second, {QStringLiteral("test"), 1110, QString()});
        QCOMPARE(rig.pipeline.sessionId(), second); // not at once
        QCOMPARE(rig.scheduled.size(), 1);
        QCOMPARE(rig.scheduled.first().first, 1200);
        rig.scheduled.first().second();
        QCOMPARE(rig.pipeline.sessionId(), second + 1);
    }

    void resumeKeepsTheBankedText()
    {
        PipelineRig rig;
        rig.pipeline.handleResult(rig.pipeline.sessionId(), QStringLiteral("before"), false);
        rig.pipeline.stop();
        rig.pipeline.resume();
        rig.pipeline.handleResult(rig.pipeline.sessionId(), QStringLiteral("after"), false);
        QCOMPARE(rig.partials.last(), QStringLiteral("before after"));
    }

    void resultsOfAnOlderSessionAreIgnored()
    {
        PipelineRig rig;
        const quint64 old = rig.pipeline.sessionId();
        rig.now += 5;
        rig.pipeline.handleResult(old, QString(), true);
        rig.pipeline.handleResult(old, QStringLiteral("late"), false);
        QVERIFY(rig.partials.isEmpty());
    }

    // A side that falls silent is not cut short: its session hears no more sound but goes through what it
    // was given, and its last words stand before those of the session that follows it.
    void aPausedSessionKeepsItsLastWords()
    {
        PipelineRig rig;
        const quint64 first = rig.pipeline.sessionId();
        rig.pipeline.handleResult(first, QStringLiteral("before"), false);
        rig.pipeline.pause();
        QVERIFY(rig.recognizer->traces.at(0)->ended);
        QVERIFY(!rig.recognizer->traces.at(0)->cancelled);
        rig.pipeline.append(std::make_shared<AudioChunk>());
        QCOMPARE(rig.recognizer->traces.at(0)->appended, 0); // no sound after the pause
        rig.pipeline.resume();
        const quint64 second = rig.pipeline.sessionId();
        rig.pipeline.handleResult(second, QStringLiteral("after"), false);
        QCOMPARE(rig.pipeline.openSessionCount(), 2);
        rig.pipeline.handleResult(first, QStringLiteral("before and late"), false);
        QCOMPARE(rig.partials.last(), QStringLiteral("before and late after"));
        rig.pipeline.handleResult(first, QStringLiteral("before and late words"), true);
        QCOMPARE(rig.pipeline.fullText(), QStringLiteral("before and late words after"));
        QVERIFY(rig.recognizer->traces.at(0)->destroyed);
        QCOMPARE(rig.pipeline.openSessionCount(), 1);
        rig.pipeline.handleResult(first, QStringLiteral("stray"), false); // an ended session says no more
        QCOMPARE(rig.pipeline.fullText(), QStringLiteral("before and late words after"));
        QCOMPARE(rig.pipeline.sessionId(), second); // the running session is not recycled by it
    }

    // finish() answers once every session has gone through its sound, whichever ends last and however; a
    // paused session's failure is told, its quiet ends are not.
    void finishWaitsForEverySession_data()
    {
        QTest::addColumn<int>("lastCode"); // how the older session ends: 0 a final result, else an error
        QTest::addColumn<int>("reported");
        QTest::newRow("final result") << 0 << 0;
        QTest::newRow("nothing heard") << int(RecognitionError::NothingHeard) << 0;
        QTest::newRow("no match") << int(RecognitionError::NoMatch) << 0;
        QTest::newRow("cancelled") << int(RecognitionError::Cancelled) << 0;
        QTest::newRow("failure") << 1 << 1;
    }
    void finishWaitsForEverySession()
    {
        QFETCH(int, lastCode);
        QFETCH(int, reported);
        PipelineRig rig;
        const quint64 first = rig.pipeline.sessionId();
        rig.pipeline.handleResult(first, QStringLiteral("one"), false);
        rig.pipeline.pause();
        rig.pipeline.resume();
        const quint64 second = rig.pipeline.sessionId();
        rig.pipeline.handleResult(second, QStringLiteral("two"), false);
        int done = 0;
        rig.pipeline.finish([&done] { ++done; });
        QVERIFY(rig.recognizer->traces.at(1)->ended);
        QVERIFY(!rig.recognizer->traces.at(1)->cancelled);
        QCOMPARE(done, 0);
        rig.pipeline.handleResult(second, QStringLiteral("two three"), true);
        QCOMPARE(done, 0);
        QCOMPARE(rig.pipeline.fullText(), QStringLiteral("one two three"));
        if (lastCode == 0)
            rig.pipeline.handleResult(first, QStringLiteral("one more"), true);
        else
            rig.pipeline.handleError(first, {QStringLiteral("test"), lastCode, QStringLiteral("failure")});
        QCOMPARE(done, 1);
        QCOMPARE(rig.errors.size(), reported);
        QCOMPARE(rig.pipeline.fullText(),
                 lastCode == 0 ? QStringLiteral("one more two three") : QStringLiteral("one two three"));
        QCOMPARE(rig.partials.last(), rig.pipeline.fullText());
        QCOMPARE(rig.pipeline.openSessionCount(), 0);
        QCOMPARE(rig.recognizer->started, 2); // nothing starts after the finish
    }

    void finishWithNothingLeftAnswersAtOnce()
    {
        PipelineRig rig;
        rig.pipeline.handleResult(rig.pipeline.sessionId(), QStringLiteral("words"), false);
        rig.pipeline.stop(); // cuts the session short
        QVERIFY(rig.recognizer->traces.at(0)->cancelled);
        int done = 0;
        rig.pipeline.finish([&done] { ++done; });
        QCOMPARE(done, 1);
        QCOMPARE(rig.pipeline.fullText(), QStringLiteral("words"));
    }

    // A stop after a pause ends the sessions still going through their sound, keeping what they said so far.
    void aStopCutsPausedSessionsShort()
    {
        PipelineRig rig;
        const quint64 first = rig.pipeline.sessionId();
        rig.pipeline.handleResult(first, QStringLiteral("kept"), false);
        rig.pipeline.pause();
        int done = 0;
        rig.pipeline.finish([&done] { ++done; });
        rig.pipeline.stop();
        QVERIFY(rig.recognizer->traces.at(0)->cancelled);
        rig.pipeline.handleResult(first, QStringLiteral("kept and late"), true);
        QCOMPARE(rig.pipeline.fullText(), QStringLiteral("kept"));
        QCOMPARE(done, 0); // a stop answers no finish
    }

    // A session that recognises nothing for 8 s says so once, with what it was
    // given to hear, and claims nothing of the speech model: silence gives no
    // words from a model that is installed and works. A later one of a run
    // that has heard something says nothing.
    void watchdogLineSaysWhatIsSo_data()
    {
        QTest::addColumn<QList<float>>("sound"); // one block; none when empty
        QTest::addColumn<QString>("line");
        QTest::newRow("no sound") << QList<float>{}
                                  << u"[MIC] no words recognised in the 8.0 s since session #1 started: "
                                     u"no sound reached it"_s;
        QTest::newRow("digital silence") << QList<float>{0.0f, 0.0f, 0.0f}
                                         << u"[MIC] no words recognised in the 8.0 s since session #1 started; "
                                            u"it was given digital silence"_s;
        QTest::newRow("sound at half scale") << QList<float>{0.1f, -0.5f, 0.25f}
                                             << u"[MIC] no words recognised in the 8.0 s since session #1 "
                                                u"started; its loudest sound: -6.0 dBFS"_s;
    }
    void watchdogLineSaysWhatIsSo()
    {
        QFETCH(QList<float>, sound);
        QFETCH(QString, line);
        PipelineRig rig;
        QCOMPARE(rig.scheduled.size(), 1);
        QCOMPARE(rig.scheduled.first().first, 8000);
        if (!sound.isEmpty()) {
            auto block = std::make_shared<AudioChunk>();
            block->sampleRate = 16000;
            block->samples.assign(sound.cbegin(), sound.cend());
            rig.pipeline.append(block);
        }
        QCOMPARE(rig.pipeline.watchdogAdvice(), line);
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines.append(message); });
        rig.scheduled.first().second();
        rig.pipeline.handleResult(rig.pipeline.sessionId(), u"heard"_s, false);
        rig.scheduled.first().second(); // the run has heard something: nothing more
        qInstallMessageHandler(previous);
        QCOMPARE(lines.filter(u"no words recognised"_s), QStringList{line});
        QCOMPARE(lines.filter(u"model"_s, Qt::CaseInsensitive), QStringList{});
    }

    // --- Capture errors --------------------------------------------------------------------

    void captureFailuresHaveTheirCodes_data()
    {
        using Step = PulseCapture::Step;
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("dualCode");
        QTest::addColumn<bool>("noServer"); // the dual capture's text: no sound server, else the sound shut
        QTest::addColumn<int>("helperCode");
        QTest::addColumn<QString>("helperText");
        QTest::newRow("no server") << int(Step::Connect) << 6 << -1 << true << 6
                                   << u"Failed to create process tap: 6"_s;
        QTest::newRow("no output") << int(Step::FindDevice) << -1 << -1 << false << -1
                                   << u"Failed to create process tap: -1"_s;
        QTest::newRow("format") << int(Step::ReadFormat) << 5 << -2 << false << 5 << u"Failed to get tap format"_s;
        QTest::newRow("float format") << int(Step::CheckFormat) << 3 << -2 << false << -1
                                      << u"Failed to create AVAudioFormat from tap"_s;
        QTest::newRow("stream") << int(Step::MakeStream) << -1 << -3 << false << -1
                                << u"Failed to create aggregate device"_s;
        QTest::newRow("refused") << int(Step::ConnectStream) << 1 << -4 << false << 1 << u"Failed to create IO proc"_s;
        QTest::newRow("not ready") << int(Step::StreamReady) << 7 << -5 << false << 7 << u"Failed to start IO"_s;
    }
    void captureFailuresHaveTheirCodes()
    {
        QFETCH(int, step);
        QFETCH(int, status);
        QFETCH(int, dualCode);
        QFETCH(bool, noServer);
        QFETCH(int, helperCode);
        QFETCH(QString, helperText);
        const PulseCapture::Failure failure{PulseCapture::Step(step), status, u"the server's words"_s};
        const RecognitionError dual = RecognitionError::fromDualSystemCapture(failure);
        QCOMPARE(dual.domain, u"Dual"_s);
        QCOMPARE(dual.code, dualCode);
        // The code is the log's; the text names what keeps the computer's sound shut.
        QCOMPARE(dual.description,
                 noServer ? qtTrId("transcription.error.noSoundServer")
                          : TranscriptionService::systemAudioRefusedText());
        QVERIFY(!dual.description.contains(QString::number(dualCode)));
        const RecognitionError helper = RecognitionError::fromSystemHelperCapture(failure);
        QCOMPARE(helper.domain, u"SystemAudioCaptureHelper"_s);
        QCOMPARE(helper.code, helperCode);
        QCOMPARE(helper.description, helperText);
    }

    // With no sound server the captures fail with those codes; the microphone with the engine's text.
    void capturesWithoutASoundServer()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-no-server");
        auto recognizer = std::make_shared<FakeRecognizer>();
        SystemAudioCaptureHelper system(recognizer);
        const std::optional<RecognitionError> systemError = system.start();
        QVERIFY(systemError);
        QCOMPARE(systemError->domain, u"SystemAudioCaptureHelper"_s);
        QVERIFY2(systemError->description.startsWith(u"Failed to create process tap: "_s),
                 qPrintable(systemError->description));
        QCOMPARE(systemError->description, u"Failed to create process tap: %1"_s.arg(systemError->code));
        QVERIFY(!system.isRunning());

        MicrophoneCaptureHelper microphone(recognizer);
        const std::optional<RecognitionError> micError = microphone.start();
        QVERIFY(micError);
        QCOMPARE(micError->description, errorDescription(TranscriptionError::AudioEngineError));
        DualAudioTranscriber dual(recognizer);
        QCOMPARE(dual.start()->description, errorDescription(TranscriptionError::AudioEngineError));
        if (server.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", server);
    }

    // --- Source switching ------------------------------------------------------------------

    void decisionRows_data()
    {
        QTest::addColumn<float>("mic");
        QTest::addColumn<float>("sys");
        QTest::addColumn<bool>("shouldSys");
        QTest::addColumn<bool>("shouldMic");
        QTest::addColumn<bool>("speakOver");
        QTest::addColumn<bool>("echo");
        QTest::newRow("system silent, user speaks") << 0.02f << 0.0005f << false << true << false << false;
        QTest::newRow("system silent, mic on the bound") << 0.005f << 0.0005f << false << false << false << false;
        QTest::newRow("echo") << 0.006f << 0.004f << true << false << false << true;
        QTest::newRow("speak over, quiet") << 0.02f << 0.004f << false << false << true << false;
        QTest::newRow("speak over, loud mic") << 0.03f << 0.004f << false << true << true << false;
        QTest::newRow("mic exactly 2.5 x sys") << 0.009765625f << 0.00390625f << true << false << false << false;
        QTest::newRow("system loud") << 0.001f << 0.01f << true << false << false << false;
        QTest::newRow("system band") << 0.01953125f << 0.0078125f << true << false << false << false;
        QTest::newRow("sys on 0.002, not paused") << 0.02f << 0.002f << false << true << false << false;
        QTest::newRow("sys on 0.002, quiet mic") << 0.012f << 0.002f << false << false << false << false;
    }
    void decisionRows()
    {
        QFETCH(float, mic);
        QFETCH(float, sys);
        QFETCH(bool, shouldSys);
        QFETCH(bool, shouldMic);
        QFETCH(bool, speakOver);
        QFETCH(bool, echo);
        SourceSwitcher switcher;
        switcher.setLevels(mic, sys);
        const SourceSwitcher::Decision d = switcher.decide(10.0);
        QCOMPARE(d.shouldSys, shouldSys);
        QCOMPARE(d.shouldMic, shouldMic);
        QCOMPARE(d.speakOver, speakOver);
        QCOMPARE(d.echo, echo);
    }

    void remotePauseHoldsTheSystemSide_data()
    {
        QTest::addColumn<double>("afterActivity");
        QTest::addColumn<bool>("shouldSys");
        QTest::addColumn<bool>("shouldMic");
        QTest::newRow("0.05 s: not yet a pause") << 0.05 << false << true;
        QTest::newRow("0.2 s: pause") << 0.2 << true << false;
        QTest::newRow("1.4 s: pause") << 1.4 << true << false;
        QTest::newRow("1.6 s: over") << 1.6 << false << true;
    }
    void remotePauseHoldsTheSystemSide()
    {
        QFETCH(double, afterActivity);
        QFETCH(bool, shouldSys);
        QFETCH(bool, shouldMic);
        SourceSwitcher switcher;
        switcher.setLevels(0.02f, 0.01f);
        switcher.decide(10.0);
        switcher.setLevels(0.02f, 0.0015f);
        const SourceSwitcher::Decision d = switcher.decide(10.0 + afterActivity);
        QCOMPARE(d.shouldSys, shouldSys);
        QCOMPARE(d.shouldMic, shouldMic);
    }

    void switchesHoldAndCoolDown()
    {
        SourceSwitcher switcher;
        switcher.setLevels(0.001f, 0.01f);               // the system speaks
        QCOMPARE(switcher.evaluate(16.0), std::nullopt); // the wait starts
        QCOMPARE(switcher.evaluate(16.0625), std::nullopt);
        QCOMPARE(switcher.evaluate(16.125), std::optional<QString>(QStringLiteral("system")));
        switcher.switched(QStringLiteral("system"), 16.125);
        switcher.setLevels(0.02f, 0.0005f);                // the user speaks, the system is silent
        QCOMPARE(switcher.evaluate(16.375), std::nullopt); // cool-down
        QVERIFY(!switcher.hasPendingSwitch());
        QCOMPARE(switcher.evaluate(16.625), std::nullopt); // the wait starts
        QCOMPARE(switcher.evaluate(17.0), std::nullopt);
        QCOMPARE(switcher.evaluate(17.125), std::optional<QString>(QStringLiteral("mic")));
    }

    void aBrokenConditionRestartsTheWait()
    {
        SourceSwitcher switcher;
        switcher.setLevels(0.001f, 0.01f);
        switcher.evaluate(16.0);
        switcher.setLevels(0.02f, 0.0005f);
        QCOMPARE(switcher.evaluate(16.0625), std::nullopt);
        QVERIFY(!switcher.hasPendingSwitch());
        switcher.setLevels(0.001f, 0.01f);
        QCOMPARE(switcher.evaluate(16.125), std::nullopt);
        QCOMPARE(switcher.evaluate(16.1875), std::nullopt);
        QCOMPARE(switcher.evaluate(16.25), std::optional<QString>(QStringLiteral("system")));
    }

    void logLinesAreSpaced()
    {
        SourceSwitcher switcher;
        switcher.setLevels(0.006f, 0.004f);
        QString first;
        QString second;
        switcher.evaluate(10.0, &first);
        switcher.evaluate(10.3, &second);
        QVERIFY(first.contains(QStringLiteral(" ECHO")));
        QVERIFY(second.isEmpty());
    }

    // --- Live transcript -----------------------------------------------------------------

    void turnsFollowTheSpeakingSide()
    {
        const LiveTranscript::Labels labels{QStringLiteral("You"), QStringLiteral("Other")};
        LiveTranscript t;
        t.reset(Date(1000));
        t.handleUpdate(labels, Date(1000));
        QCOMPARE(t.liveText(), LiveTranscript::waitingText());
        QVERIFY(t.liveTurns().isEmpty());
        t.setMicrophoneText(QStringLiteral("hello there"));
        t.handleUpdate(labels, Date(1001));
        QCOMPARE(t.frozenTurns().size(), 0); // the first update only records the side
        QCOMPARE(t.liveTurns().size(), 1);
        QVERIFY(t.liveTurns().first().isLive);
        t.setActiveSource(QStringLiteral("system"));
        t.setSystemAudioText(QStringLiteral("hi"));
        t.handleUpdate(labels, Date(1075));
        QCOMPARE(t.frozenTurns().size(), 1);
        QCOMPARE(t.frozenTurns().first().speaker, QStringLiteral("You"));
        QCOMPARE(t.segments().first().startTime, 75.0);
        QCOMPARE(t.segments().first().confidence, 1.0);
        QCOMPARE(t.liveText(), QStringLiteral("🎤 You: hello there\n\n🔊 Other: hi"));
        // Back to the microphone: the system's words become a turn.
        t.setActiveSource(QStringLiteral("mic"));
        t.handleUpdate(labels, Date(1080));
        QCOMPARE(t.frozenTurns().size(), 2);
        t.setActiveSource(QStringLiteral("system"));
        t.setMicrophoneText(QStringLiteral("hello there  "));
        t.handleUpdate(labels, Date(1081));
        QCOMPARE(t.frozenTurns().size(), 2); // only spaces were new
    }

    void stoppingKeepsBothSidesLastWords()
    {
        const LiveTranscript::Labels labels{QStringLiteral("You"), QStringLiteral("Other")};
        LiveTranscript t;
        t.reset(Date(0));
        t.setMicrophoneText(QStringLiteral("my last words"));
        t.handleUpdate(labels, Date(1));
        t.setActiveSource(QStringLiteral("system"));
        t.handleUpdate(labels, Date(2)); // freezes the microphone's text
        t.setMicrophoneText(QStringLiteral("my last words and more"));
        t.setSystemAudioText(QStringLiteral("their words"));
        t.freezeBothSides(labels, Date(3));
        QStringList texts;
        for (const TranscriptionSegment &s : t.segments())
            texts.append(s.text);
        QCOMPARE(texts, (QStringList{"my last words", "and more", "their words"}));
    }

    void silenceFreezesTheTurn()
    {
        const LiveTranscript::Labels labels{QStringLiteral("You"), QStringLiteral("Other")};
        LiveTranscript t;
        t.reset(Date(0));
        t.setMicrophoneText(QStringLiteral("one"));
        t.handleUpdate(labels, Date(1));
        QVERIFY(!t.checkTurnSilence(labels, Date(3.9)));
        QVERIFY(t.checkTurnSilence(labels, Date(4.0)));
        QCOMPARE(t.frozenTurns().size(), 1);
        QVERIFY(!t.checkTurnSilence(labels, Date(9)));
    }

    void independentSideIsOneSegment()
    {
        const LiveTranscript::Labels labels{QStringLiteral("You"), QStringLiteral("Other")};
        LiveTranscript t;
        t.reset(Date(0));
        t.applyIndependent(TranscriptionCapture::Microphone, QStringLiteral("hello"), labels);
        t.applyIndependent(TranscriptionCapture::Microphone, QStringLiteral("hello world"), labels);
        QCOMPARE(t.segments().size(), 1);
        QCOMPARE(t.segments().first().text, QStringLiteral("hello world"));
        QCOMPARE(t.liveText(), QStringLiteral("🎤 **You:** hello world"));
        t.applyIndependent(TranscriptionCapture::Microphone, QStringLiteral("  "), labels);
        QCOMPARE(t.liveText(), LiveTranscript::waitingText());
    }

    void markdownBlocks_data()
    {
        QTest::addColumn<QStringList>("speakers"); // "-" for none
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("you you other other you") << QStringList{"Y", "Y", "O", "O", "Y"} << QList<double>{0, 1, 2, 3, 4}
                                                 << "🎤 **Y:** t0 t1 \n\n🔊 **O:** t2 t3 \n\n🎤 **Y:** t4";
        QTest::newRow("first without speaker") << QStringList{"-", "Y"} << QList<double>{0, 1} << "t0 \n\n🎤 **Y:** t1";
        QTest::newRow("none after a speaker")
            << QStringList{"Y", "-"} << QList<double>{0, 1} << "🎤 **Y:** t0 \n\n🔊 **Desconocido:** t1";
        QTest::newRow("equal start times keep their order")
            << QStringList{"O", "Y"} << QList<double>{5, 5} << "🔊 **O:** t0 \n\n🎤 **Y:** t1";
        QTest::newRow("sorted by start") << QStringList{"O", "Y"} << QList<double>{9, 1}
                                         << "🎤 **Y:** t1 \n\n🔊 **O:** t0";
    }
    void markdownBlocks()
    {
        QFETCH(QStringList, speakers);
        QFETCH(QList<double>, starts);
        QFETCH(QString, markdown);
        QList<TranscriptionSegment> segments;
        for (qsizetype i = 0; i < speakers.size(); ++i) {
            TranscriptionSegment s;
            s.text = QStringLiteral("t%1").arg(i);
            if (speakers.at(i) != QLatin1String("-"))
                s.speaker = speakers.at(i);
            s.startTime = starts.at(i);
            segments.append(s);
        }
        QCOMPARE(TranscriptMarkdown::build(segments, QStringLiteral("Y")), markdown);
    }

    // --- Texts ---------------------------------------------------------------------------

    // What the engine tells the user speaks the interface's language.
    void textsSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Spanish, nothing heard yet") << "es"
                                                    << "waiting"
                                                    << "Esperando audio...";
        QTest::newRow("English, nothing heard yet") << "en"
                                                    << "waiting"
                                                    << "Waiting for audio...";
        QTest::newRow("Spanish, permission denied") << "es"
                                                    << "denied"
                                                    << "Permisos de audio denegados";
        QTest::newRow("English, permission denied") << "en"
                                                    << "denied"
                                                    << "Audio permissions denied";
        QTest::newRow("Spanish, no recogniser") << "es"
                                                << "recognizer"
                                                << "Reconocedor de voz no disponible";
        QTest::newRow("English, no recogniser") << "en"
                                                << "recognizer"
                                                << "Speech recognizer not available";
        QTest::newRow("Spanish, microphone refused")
            << "es"
            << "microphone"
            << QStringLiteral("El servidor de sonido le ha denegado el micrófono a Quillet. Comprueba que se "
                              "permite grabar en la configuración de sonido o de privacidad de tu escritorio, o en "
                              "el Control de volumen de PulseAudio (pavucontrol), y vuelve a intentarlo.");
        QTest::newRow("English, microphone refused")
            << "en"
            << "microphone"
            << "The sound server refused Quillet the microphone. Check that recording is allowed in your desktop's "
               "sound or privacy settings, or in PulseAudio Volume Control (pavucontrol), then try again.";
        QTest::newRow("Spanish, computer's sound refused")
            << "es"
            << "system audio"
            << QStringLiteral("No se ha podido abrir el sonido del equipo para grabarlo. Comprueba en la "
                              "configuración de sonido de tu escritorio o en el Control de volumen de PulseAudio "
                              "(pavucontrol) que hay un dispositivo de salida seleccionado y que se permite grabar, "
                              "y vuelve a intentarlo.");
        QTest::newRow("Spanish, no speech model")
            << "es"
            << "speech"
            << QStringLiteral("No hay ningún modelo de voz instalado, así que la voz no se puede convertir en texto. "
                              "Ajustes ▸ Transcripción muestra dónde va un modelo.");
        QTest::newRow("English, no speech model")
            << "en"
            << "speech"
            << QStringLiteral("No speech model is installed, so speech cannot be turned into text. Settings ▸ "
                              "Transcription shows where a model goes.");
        QTest::newRow("Spanish, computer's sound not recorded")
            << "es"
            << "capture" << QStringLiteral("No se pudo crear la toma de audio del proceso: 6");
        QTest::newRow("Spanish, both sides not recorded")
            << "es"
            << "dual capture"
            << QStringLiteral("No responde ningún servidor de sonido, así que no se puede grabar. Comprueba que "
                              "PulseAudio o PipeWire esté en marcha.");
        QTest::newRow("English, computer's sound refused")
            << "en"
            << "system audio"
            << "The computer's sound could not be opened for recording. Check in your desktop's sound settings or in "
               "PulseAudio Volume Control (pavucontrol) that an output device is selected and that recording is "
               "allowed, then try again.";
    }
    void textsSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QVERIFY(Translations::install(QLocale(language)));
        QString shown;
        if (text == u"waiting") {
            LiveTranscript t;
            t.reset(Date(1000));
            t.handleUpdate({QStringLiteral("You"), QStringLiteral("Other")}, Date(1000));
            shown = t.liveText();
        } else if (text == u"denied") {
            shown = RecognitionError::from(TranscriptionError::PermissionDenied).description;
        } else if (text == u"recognizer") {
            shown = errorDescription(TranscriptionError::RecognizerNotAvailable);
        } else if (text == u"microphone") {
            shown = TranscriptionService::microphoneRefusedText();
        } else if (text == u"speech") {
            shown = TranscriptionService::speechRefusedText();
        } else if (text == u"capture") {
            shown = RecognitionError::fromSystemHelperCapture({PulseCapture::Step::Connect, 6, QString()}).description;
        } else if (text == u"dual capture") {
            shown = RecognitionError::fromDualSystemCapture({PulseCapture::Step::Connect, 6, QString()}).description;
        } else {
            shown = TranscriptionService::systemAudioRefusedText();
        }
        Translations::install(QLocale(QLocale::English));
        QCOMPARE(shown, expected);
    }
};

QTEST_GUILESS_MAIN(TestTranscriptionLogic)
#include "tst_transcriptionlogic.moc"
