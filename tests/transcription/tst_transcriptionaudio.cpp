#include "EchoedSpeech.h"
#include "InstalledSpeechModel.h"
#include "ManualMainQueue.h"
#include "MicrophoneOnlySoundServer.h"
#include "MissingRig.h"
#include "SpeechClips.h"
#include "TestStore.h"
#include "WordErrorRate.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"
#include "platform/audio/PulseCapture.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/locale/Translations.h"
#include "shell/AppState.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/RecordingController.h"
#include "transcription/SpeechModelCheck.h"
#include "transcription/SpeechModels.h"
#include "transcription/SpeechRecognizer.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptionBackend.h"
#include "transcription/TranscriptionService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using SpeechClips::finish;
using SpeechClips::kClips;
using SpeechClips::play;
using SpeechClips::reference;

// Runs on the private PulseAudio server of tests/support/audio-rig.sh; under CI a missing server is a failure.
bool haveRig()
{
    return qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG");
}

// Plays seconds of digital silence into a sink of the rig.
QProcess *playSilence(const QTemporaryDir &dir, const QString &sink, int seconds)
{
    const QString file = dir.filePath(QStringLiteral("silence.wav"));
    if (!QFile::exists(file)
        && QProcess::execute(QStringLiteral("sox"),
                             {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                              QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), file,
                              QStringLiteral("trim"), QStringLiteral("0"), QString::number(seconds)})
            != 0)
        return nullptr;
    auto *process = new QProcess;
    process->start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, file});
    return process;
}

QString wordsOf(const QList<TranscriptionSegment> &segments, const QString &speaker)
{
    QStringList texts;
    for (const TranscriptionSegment &s : segments) {
        if (s.speaker && *s.speaker == speaker)
            texts.append(s.text);
    }
    return texts.join(QLatin1Char(' '));
}

// The record streams this test process holds on the server; other tests may open streams of their own meanwhile.
QStringList sourceOutputs()
{
    QProcess pactl;
    // Untranslated headings ("Source Output #"), whatever the machine's language.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("source-outputs")});
    pactl.waitForFinished(-1);
    const QString ownPid = QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
    QStringList ours;
    const QStringList blocks =
        QString::fromUtf8(pactl.readAllStandardOutput()).split(QStringLiteral("Source Output #"));
    for (const QString &block : blocks.mid(1)) {
        if (block.contains(ownPid))
            ours.append(block.section(QLatin1Char('\n'), 0, 0).trimmed());
    }
    return ours;
}

// The detector's recogniser with a hand on its sessions: the test can end the
// running session's audio, learn when that session has gone through all it
// was given, and count what reached it.
struct RecognizerSessions
{
    std::mutex mutex;
    SpeechRecognitionTask *running = nullptr;
    std::atomic<int> started = 0;
    std::atomic<int> ended = 0;
    std::atomic<long long> framesHeard = 0;

    bool endRunning()
    {
        std::lock_guard lock(mutex);
        if (!running)
            return false;
        running->endAudio();
        return true;
    }
};

class WatchedTask : public SpeechRecognitionTask
{
public:
    WatchedTask(std::unique_ptr<SpeechRecognitionTask> inner, std::shared_ptr<RecognizerSessions> sessions)
        : m_inner(std::move(inner)), m_sessions(std::move(sessions))
    {
        std::lock_guard lock(m_sessions->mutex);
        m_sessions->running = m_inner.get();
    }
    ~WatchedTask() override
    {
        {
            std::lock_guard lock(m_sessions->mutex);
            if (m_sessions->running == m_inner.get())
                m_sessions->running = nullptr;
        }
        m_inner.reset();
    }
    void append(const SharedAudioChunk &chunk) override
    {
        m_sessions->framesHeard += chunk->frames();
        m_inner->append(chunk);
    }
    void endAudio() override { m_inner->endAudio(); }
    void cancel() override { m_inner->cancel(); }

private:
    std::unique_ptr<SpeechRecognitionTask> m_inner;
    std::shared_ptr<RecognizerSessions> m_sessions;
};

class WatchedRecognizer : public SpeechRecognizer
{
public:
    WatchedRecognizer(std::shared_ptr<SpeechRecognizer> inner, std::shared_ptr<RecognizerSessions> sessions)
        : m_inner(std::move(inner)), m_sessions(std::move(sessions))
    {
    }
    QString locale() const override { return m_inner->locale(); }
    bool isAvailable() const override { return m_inner->isAvailable(); }
    std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks callbacks) override
    {
        SpeechRecognitionTask::Callbacks watched;
        watched.result = [result = std::move(callbacks.result), sessions = m_sessions](const QString &text,
                                                                                       bool isFinal) {
            if (result)
                result(text, isFinal);
            if (isFinal)
                ++sessions->ended;
        };
        watched.error = [error = std::move(callbacks.error), sessions = m_sessions](const RecognitionError &e) {
            if (error)
                error(e);
            ++sessions->ended;
        };
        std::unique_ptr<SpeechRecognitionTask> task = m_inner->startTask(std::move(watched));
        if (!task)
            return nullptr;
        ++m_sessions->started;
        return std::make_unique<WatchedTask>(std::move(task), m_sessions);
    }

private:
    std::shared_ptr<SpeechRecognizer> m_inner;
    std::shared_ptr<RecognizerSessions> m_sessions;
};

// The machine's own recording engine with the recogniser watched.
class WatchedBackend : public SystemTranscriptionBackend
{
public:
    explicit WatchedBackend(std::shared_ptr<RecognizerSessions> sessions) : m_sessions(std::move(sessions)) {}
    std::shared_ptr<SpeechRecognizer> recognizer(const QString &locale) override
    {
        std::shared_ptr<SpeechRecognizer> inner = SystemTranscriptionBackend::recognizer(locale);
        return inner ? std::make_shared<WatchedRecognizer>(inner, m_sessions) : nullptr;
    }

private:
    std::shared_ptr<RecognizerSessions> m_sessions;
};

// A recogniser held behind real time, as on a machine whose cores are busy
// with other work: each block reaches it `lag` after it was captured, until
// its sound ends; then the recogniser has the cores to itself and goes
// through what is left at once.
class LaggingTask : public SpeechRecognitionTask
{
public:
    LaggingTask(std::unique_ptr<SpeechRecognitionTask> inner, std::chrono::milliseconds lag)
        : m_inner(std::move(inner)), m_lag(lag), m_thread([this] { run(); })
    {
    }
    ~LaggingTask() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void append(const SharedAudioChunk &chunk) override
    {
        std::lock_guard lock(m_mutex);
        m_held.push_back({std::chrono::steady_clock::now() + m_lag, chunk});
        m_wake.notify_one();
    }
    void endAudio() override
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_wake.notify_one();
    }
    void cancel() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_wake.notify_one();
        m_inner->cancel();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_cancelled)
                return;
            if (!m_held.empty() && (m_ended || m_held.front().first <= std::chrono::steady_clock::now())) {
                const SharedAudioChunk chunk = m_held.front().second;
                m_held.pop_front();
                lock.unlock();
                m_inner->append(chunk);
                lock.lock();
                continue;
            }
            if (m_ended) {
                m_inner->endAudio();
                return;
            }
            if (m_held.empty())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, m_held.front().first);
        }
    }

    std::unique_ptr<SpeechRecognitionTask> m_inner;
    const std::chrono::milliseconds m_lag;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<std::chrono::steady_clock::time_point, SharedAudioChunk>> m_held;
    bool m_ended = false;
    bool m_cancelled = false;
    std::thread m_thread;
};

class LaggingRecognizer : public SpeechRecognizer
{
public:
    LaggingRecognizer(std::shared_ptr<SpeechRecognizer> inner, std::chrono::milliseconds lag)
        : m_inner(std::move(inner)), m_lag(lag)
    {
    }
    QString locale() const override { return m_inner->locale(); }
    bool isAvailable() const override { return m_inner->isAvailable(); }
    std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks callbacks) override
    {
        std::unique_ptr<SpeechRecognitionTask> task = m_inner->startTask(std::move(callbacks));
        return task ? std::make_unique<LaggingTask>(std::move(task), m_lag) : nullptr;
    }

private:
    std::shared_ptr<SpeechRecognizer> m_inner;
    std::chrono::milliseconds m_lag;
};

// The machine's own recording engine with its recogniser held behind real time.
class LaggingBackend : public SystemTranscriptionBackend
{
public:
    explicit LaggingBackend(std::chrono::milliseconds lag) : m_lag(lag) {}
    std::shared_ptr<SpeechRecognizer> recognizer(const QString &locale) override
    {
        std::shared_ptr<SpeechRecognizer> inner = SystemTranscriptionBackend::recognizer(locale);
        return inner ? std::make_shared<LaggingRecognizer>(inner, m_lag) : nullptr;
    }

private:
    std::chrono::milliseconds m_lag;
};

// A recogniser whose every session fails as it starts, as one whose model does not load.
class FailingRecognizer : public SpeechRecognizer
{
public:
    QString locale() const override { return QStringLiteral("en-US"); }
    bool isAvailable() const override { return true; }
    std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks callbacks) override
    {
        ++started;
        callbacks.error({QStringLiteral("test"), 1, QStringLiteral("the model did not load")});
        return std::make_unique<SilentTask>();
    }
    std::atomic<int> started = 0;

private:
    class SilentTask : public SpeechRecognitionTask
    {
    public:
        void append(const SharedAudioChunk &) override {}
        void endAudio() override {}
        void cancel() override {}
    };
};

class FailingBackend : public SystemTranscriptionBackend
{
public:
    std::shared_ptr<SpeechRecognizer> recognizer(const QString &) override { return failing; }
    std::shared_ptr<FailingRecognizer> failing = std::make_shared<FailingRecognizer>();
};

// The five clips one after the other: 24.7 s of speech.
QString allClips(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("all-clips.wav"));
    QStringList arguments;
    for (const char *clip : {"0870", "0880", "0890", "0920", "0930"})
        arguments.append(kClips + QStringLiteral("sense_and_sensibility_01_austen_64kb-") + QLatin1String(clip)
                         + QStringLiteral(".wav"));
    arguments.append(file);
    if (!QFile::exists(file) && QProcess::execute(QStringLiteral("sox"), arguments) != 0)
        return {};
    return file;
}

// What the recogniser makes of a sound file when it has all the time it needs: the file's samples handed to
// one session as fast as it takes them.
QString recognisedAtLeisure(const QString &file)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {file, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
               QStringLiteral("floating-point"), QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("-")});
    if (!sox.waitForFinished(-1) || sox.exitCode() != 0)
        return {};
    const QByteArray raw = sox.readAllStandardOutput();
    std::shared_ptr<SpeechRecognizer> recognizer = SystemTranscriptionBackend().recognizer(QStringLiteral("en-US"));
    if (!recognizer)
        return {};
    struct Outcome
    {
        std::mutex mutex;
        QString text;
        bool ended = false;
        int results = 0;
    };
    auto outcome = std::make_shared<Outcome>();
    SpeechRecognitionTask::Callbacks callbacks;
    callbacks.result = [outcome](const QString &text, bool isFinal) {
        std::lock_guard lock(outcome->mutex);
        outcome->text = text;
        outcome->ended = outcome->ended || isFinal;
        ++outcome->results;
    };
    callbacks.error = [outcome](const RecognitionError &) {
        std::lock_guard lock(outcome->mutex);
        outcome->ended = true;
    };
    std::unique_ptr<SpeechRecognitionTask> task = recognizer->startTask(std::move(callbacks));
    const auto *samples = reinterpret_cast<const float *>(raw.constData());
    const qsizetype count = raw.size() / qsizetype(sizeof(float));
    for (qsizetype at = 0; at < count; at += 1600) {
        auto chunk = std::make_shared<AudioChunk>();
        chunk->samples.assign(samples + at, samples + std::min(count, at + 1600));
        chunk->sampleRate = 16000;
        task->append(chunk);
    }
    task->endAudio();
    // However slow a crowded machine makes it, the recogniser is waited for while its results keep coming; only
    // one that has said nothing new for a minute has stopped.
    int seen = -1;
    for (;;) {
        const bool progressed = TestWaits::until([&] {
            std::lock_guard lock(outcome->mutex);
            return outcome->ended || outcome->results != seen;
        });
        std::lock_guard lock(outcome->mutex);
        if (outcome->ended)
            return outcome->text;
        if (!progressed)
            return {};
        seen = outcome->results;
    }
}

// Plays a sound file into a sink of the rig to its end, with the event loop running as in the application:
// the engine takes the recogniser's texts as they come.
bool playFile(const QString &file, const QString &sink)
{
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, file});
    return TestWaits::until([&player] { return player.state() == QProcess::NotRunning; })
        && player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
}

// Stops the recording and waits until the recogniser has gone through the sound captured before the stop.
bool stopAndFinish(TranscriptionService &engine)
{
    engine.stopRecording();
    return TestWaits::until([&engine] { return !engine.isRecording(); });
}

// The same through the recording controls: how the stop came out for the note.
std::optional<RecordingStop> stopAndSave(RecordingController &controls)
{
    QSignalSpy stopped(&controls, &RecordingController::stopped);
    const RecordingStop outcome = controls.stopTranscription();
    if (outcome != RecordingStop::Finishing)
        return outcome;
    if (!TestWaits::another(stopped))
        return std::nullopt;
    return stopped.first().first().value<RecordingStop>();
}

// The recording controls of a note "Meeting" that holds "Agenda", recording one source on the machine's
// own engine, or on the backend given.
struct NoteRecording
{
    NoteRecording(Preferences &preferences, TranscriptionSource source,
                  std::unique_ptr<TranscriptionBackend> backend = nullptr)
        : appState(preferences), engine(preferences, monitor, std::move(backend)),
          controls(store.context(), &appState, engine, monitor),
          note(new Note(QStringLiteral("Meeting"), QStringLiteral("Agenda"), std::nullopt))
    {
        store.context()->insert(note);
        store.context()->save(); // what a test checks afterwards tells a failed save
        controls.setNote(note);
        controls.setSelectedSource(source);
    }

    TestStore store;
    AppState appState;
    SystemAudioMonitor monitor;
    TranscriptionService engine;
    RecordingController controls;
    Note *note;
};

// The recogniser may run behind the sound on a busy machine. Once the quiet after a clip has reached the
// running session, its audio is ended; the session has gone through all it was given when the next one
// starts, and what it heard is then on its way to the engine.
bool caughtUp(RecognizerSessions &sessions)
{
    const long long played = sessions.framesHeard;
    if (!TestWaits::until([&] { return sessions.framesHeard >= played + 16000; }))
        return false;
    const int started = sessions.started;
    if (!sessions.endRunning() || !TestWaits::until([&] { return sessions.started > started; }))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// A recording of the computer's sound in English, through a watched recogniser.
struct EnglishRecording
{
    explicit EnglishRecording(Preferences &preferences)
        : engine(preferences, monitor, std::make_unique<WatchedBackend>(sessions))
    {
    }
    // Started, it has heard a clip and its recogniser has caught up with it.
    bool heardItsFirstClip()
    {
        return !engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::SystemAudio, nullptr)
            && finish(play(QStringLiteral("sense_and_sensibility_01_austen_64kb-0870"), QStringLiteral("vsink")))
            && caughtUp(*sessions);
    }
    // Hears a second clip and stops: the transcript, when it lost words of either clip (`before` is the live
    // text after the first); none when it kept them.
    std::optional<QString> keepsBothClips(const QString &before)
    {
        if (!finish(play(QStringLiteral("sense_and_sensibility_01_austen_64kb-0890"), QStringLiteral("vsink")))
            || !stopAndFinish(engine))
            return QStringLiteral("the second clip did not play through, or the recording did not finish");
        const QString content = engine.currentTranscription()->content();
        const QString firstWords = before.section(QStringLiteral(":** "), 1).left(30);
        if (firstWords.isEmpty() || !content.contains(firstWords))
            return content;
        const double wer =
            WordErrorRate::of(content.section(QStringLiteral(":** "), 1),
                              reference(QStringLiteral("sense_and_sensibility_01_austen_64kb-0870")) + QLatin1Char(' ')
                                  + reference(QStringLiteral("sense_and_sensibility_01_austen_64kb-0890")));
        qInfo("word error rate over both clips %.1f %%", wer * 100);
        return wer < 0.6 ? std::nullopt : std::optional(content);
    }

    SystemAudioMonitor monitor;
    std::shared_ptr<RecognizerSessions> sessions = std::make_shared<RecognizerSessions>();
    TranscriptionService engine;
};

} // namespace

class TestTranscriptionAudio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The clips are English, and "auto" listens in the user's language:
    // the user here prefers English, whatever the machine's locale.
    void initTestCase() { PreferredLanguages::setOverride(QStringList{QStringLiteral("en-US")}); }
    void cleanupTestCase() { PreferredLanguages::setOverride(std::nullopt); }

    void init()
    {
        QUILLET_REQUIRE_RIG(haveRig(), "no PulseAudio test server (tests/support/audio-rig.sh starts one)");
        if (!QFile::exists(kClips + QStringLiteral("transcription")))
            QFAIL("pocketsphinx-testdata is not installed");
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
        m_preferences->setValue(QStringLiteral("listeningForConversations"), false);
        SystemAudioPermission::setAlertPresenter(
            [](SystemAudioPermission::Problem) { QFAIL("no permission alert expected"); });
        // Streams of ours still closing from the row before, if any.
        m_rigOutputs = sourceOutputs();
    }

    void cleanup() { SystemAudioPermission::setAlertPresenter({}); }

    void oneSideIsRecognised_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("sink");
        const int microphone = int(TranscriptionSource::Microphone);
        for (const char *clip : {"0870", "0880", "0890", "0920", "0930"})
            QTest::newRow(qPrintable(QStringLiteral("microphone %1").arg(QLatin1String(clip))))
                << QStringLiteral("sense_and_sensibility_01_austen_64kb-") + QLatin1String(clip) << microphone
                << QStringLiteral("vmic");
        QTest::newRow("computer sound 0880") << QStringLiteral("sense_and_sensibility_01_austen_64kb-0880")
                                             << int(TranscriptionSource::SystemAudio) << QStringLiteral("vsink");
        QTest::newRow("both, microphone 0890") << QStringLiteral("sense_and_sensibility_01_austen_64kb-0890")
                                               << int(TranscriptionSource::Both) << QStringLiteral("vmic");
    }
    void oneSideIsRecognised()
    {
        QFETCH(QString, clip);
        QFETCH(int, source);
        QFETCH(QString, sink);
        SystemAudioMonitor monitor;
        auto sessions = std::make_shared<RecognizerSessions>();
        TranscriptionService engine(*m_preferences, monitor, std::make_unique<WatchedBackend>(sessions));
        const std::optional<RecognitionError> failure =
            engine.startRecording(QStringLiteral("en-US"), TranscriptionSource(source), nullptr);
        QVERIFY2(!failure, failure ? qPrintable(failure->description) : "");
        QTest::qWait(500);
        QVERIFY(finish(play(clip, sink)));
        // Stopped the moment the clip ends: the recogniser goes through what it has not reached yet first.
        QVERIFY(stopAndFinish(engine));
        const auto segments = TranscriptionSegment::decode(engine.currentTranscription()->segments().value());
        QVERIFY(segments);
        const QString label = sink == QLatin1String("vmic") ? qtTrId("speaker.you") : qtTrId("speaker.other");
        const QString heard = wordsOf(*segments, label);
        const double wer = WordErrorRate::of(heard, reference(clip));
        qInfo("word error rate %.1f %%", wer * 100);
        // A quiet machine hears these clips at 0-43 %; a loaded one hears fewer words right (0870 came to 50 %
        // under the sanitizer with every core busy). Another clip's words, or none, come near 100 %.
        QVERIFY2(wer < 0.6, qPrintable(QStringLiteral("WER %1: \"%2\"").arg(wer).arg(heard)));
        QCOMPARE(sourceOutputs(), m_rigOutputs); // no stream of ours left open
    }

    // A recogniser held 10 s behind real time (as on a busy machine), stopped from the recording controls the
    // moment 24.7 s of speech end: the sound stops at once, the recogniser then goes through the 10 s it had not
    // reached, and the note gets the words the recogniser makes of the clip when it has all the time it needs.
    void aStopKeepsTheWordsTheRecogniserHadNotReached_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("microphone") << int(TranscriptionSource::Microphone);
        QTest::newRow("both") << int(TranscriptionSource::Both);
    }
    void aStopKeepsTheWordsTheRecogniserHadNotReached()
    {
        QFETCH(int, source);
        const QString clips = allClips(*m_dir);
        QVERIFY(!clips.isEmpty());
        static const QString atLeisure = recognisedAtLeisure(clips);
        QVERIFY(WordErrorRate::words(atLeisure).size() > 40);
        NoteRecording recording(*m_preferences, TranscriptionSource(source),
                                std::make_unique<LaggingBackend>(std::chrono::milliseconds(10000)));
        auto &[store, appState, monitor, engine, controls, note] = recording;
        QVERIFY(!store.context()->hasChanges());
        const std::optional<QString> failure = controls.startTranscription(QStringLiteral("en-US"));
        QVERIFY2(!failure, failure ? qPrintable(*failure) : "");
        QVERIFY(playFile(clips, QStringLiteral("vmic")));

        QSignalSpy stopped(&controls, &RecordingController::stopped);
        QCOMPARE(controls.stopTranscription(), RecordingStop::Finishing);
        QVERIFY(engine.isFinishing());
        QCOMPARE(engine.audioLevel(), 0.0F);
        QCOMPARE(sourceOutputs(), m_rigOutputs); // the sound has stopped
        QVERIFY(note->transcriptions().isEmpty());
        QVERIFY(TestWaits::another(stopped));
        QCOMPARE(stopped.first().first().value<RecordingStop>(), RecordingStop::Saved);
        QVERIFY(!engine.isRecording());
        Transcription *record = engine.currentTranscription();
        QCOMPARE(note->transcriptions(), QList<Transcription *>{record});
        QVERIFY(note->content().endsWith(RecordingController::transcriptBlock(*record)));
        const auto segments = TranscriptionSegment::decode(record->segments().value());
        QVERIFY(segments);
        const QString stored = wordsOf(*segments, qtTrId("speaker.you"));
        const double missed = WordErrorRate::of(stored, atLeisure);
        qInfo("%lld words stored, %lld recognised at leisure, word error rate between them %.1f %%",
              qlonglong(WordErrorRate::words(stored).size()), qlonglong(WordErrorRate::words(atLeisure).size()),
              missed * 100);
        // The sound through the test server is not the file's to the sample, and a word or two may come out
        // otherwise; the last 10 s hold some 30 of the clip's words.
        QVERIFY2(missed < 0.25, qPrintable(QStringLiteral("stored: %1\nat leisure: %2").arg(stored, atLeisure)));
    }

    // A recogniser that failed has nothing left to go through: the stop ends at once, whatever the source.
    void aStopAfterTheRecogniserFailedEndsAtOnce_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("microphone") << int(TranscriptionSource::Microphone);
        QTest::newRow("computer sound") << int(TranscriptionSource::SystemAudio);
        QTest::newRow("both") << int(TranscriptionSource::Both);
    }
    void aStopAfterTheRecogniserFailedEndsAtOnce()
    {
        QFETCH(int, source);
        SystemAudioMonitor monitor;
        auto backend = std::make_unique<FailingBackend>();
        const std::shared_ptr<FailingRecognizer> failing = backend->failing;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource(source), nullptr));
        QTRY_VERIFY(failing->started > 0);
        QCoreApplication::processEvents(); // the failure reaches the capture
        engine.stopRecording();
        if (engine.isRecording()) { // both sides: the pipelines' worker threads answer first
            QSignalSpy finished(&engine, &TranscriptionService::recordingFinished);
            QVERIFY(TestWaits::another(finished));
        }
        QVERIFY(!engine.isRecording());
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // Four seconds of silence on the side being recorded, then the stop: no transcript (not the waiting line),
    // no record, and the note as it was.
    void silenceSavesNoTranscript_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("sink");
        QTest::newRow("microphone") << int(TranscriptionSource::Microphone) << QStringLiteral("vmic");
        QTest::newRow("computer sound") << int(TranscriptionSource::SystemAudio) << QStringLiteral("vsink");
        QTest::newRow("both") << int(TranscriptionSource::Both) << QStringLiteral("vmic");
    }
    void silenceSavesNoTranscript()
    {
        QFETCH(int, source);
        QFETCH(QString, sink);
        NoteRecording recording(*m_preferences, TranscriptionSource(source));
        auto &[store, appState, monitor, engine, controls, note] = recording;
        QVERIFY(!store.context()->hasChanges());
        const std::optional<QString> failure = controls.startTranscription(QStringLiteral("en-US"));
        QVERIFY2(!failure, failure ? qPrintable(*failure) : "");
        QVERIFY(engine.isRecording());
        QVERIFY(finish(playSilence(*m_dir, sink, 4)));

        QCOMPARE(stopAndSave(controls), std::optional(RecordingStop::NothingHeard));
        QCOMPARE(engine.currentTranscription()->content(), QString());
        QVERIFY(store.context()->fetch<Transcription>().isEmpty());
        QVERIFY(note->transcriptions().isEmpty());
        QCOMPARE(note->content(), QStringLiteral("Agenda"));
        QVERIFY(!store.context()->hasChanges());
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // Each side's words stay its own: in step with the sound (the recogniser caught up between the clips), and
    // with the recogniser 6 s behind, when the user's side still goes through the sound it had not reached after
    // the others start speaking.
    void bothSidesAreTold_data()
    {
        QTest::addColumn<int>("lagMs");
        QTest::newRow("in step") << 0;
        QTest::newRow("the recogniser 6 s behind") << 6000;
    }
    void bothSidesAreTold()
    {
        QFETCH(int, lagMs);
        SystemAudioMonitor monitor;
        auto sessions = std::make_shared<RecognizerSessions>();
        std::unique_ptr<TranscriptionBackend> backend;
        if (lagMs > 0)
            backend = std::make_unique<LaggingBackend>(std::chrono::milliseconds(lagMs));
        else
            backend = std::make_unique<WatchedBackend>(sessions);
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QTest::qWait(500);
        const QString mine = QStringLiteral("sense_and_sensibility_01_austen_64kb-0920");
        const QString theirs = QStringLiteral("sense_and_sensibility_01_austen_64kb-0870");
        QVERIFY(playFile(kClips + mine + QStringLiteral(".wav"), QStringLiteral("vmic")));
        if (lagMs == 0)
            QVERIFY(caughtUp(*sessions));
        QTest::qWait(1500); // the user falls silent before the others speak
        QVERIFY(playFile(kClips + theirs + QStringLiteral(".wav"), QStringLiteral("vsink")));
        QVERIFY(stopAndFinish(engine));
        const auto segments = TranscriptionSegment::decode(engine.currentTranscription()->segments().value());
        QVERIFY(segments);
        const QString you = wordsOf(*segments, qtTrId("speaker.you"));
        const QString other = wordsOf(*segments, qtTrId("speaker.other"));
        const double mineWer = WordErrorRate::of(you, reference(mine));
        const double theirWer = WordErrorRate::of(other, reference(theirs));
        qInfo("word error rates: you %.1f %%, the others %.1f %%", mineWer * 100, theirWer * 100);
        // Attribution, not accuracy: a side holding the other clip's words, or none, is near 1. The switch to a
        // side costs its first words, more so on a loaded machine.
        QVERIFY2(mineWer < 0.65, qPrintable(QStringLiteral("you: WER %1 \"%2\"").arg(mineWer).arg(you)));
        QVERIFY2(theirWer < 0.65, qPrintable(QStringLiteral("other: WER %1 \"%2\"").arg(theirWer).arg(other)));
    }

    void anEchoInTheMicrophoneIsNotTheUser()
    {
        SystemAudioMonitor monitor;
        auto sessions = std::make_shared<RecognizerSessions>();
        TranscriptionService engine(*m_preferences, monitor, std::make_unique<WatchedBackend>(sessions));
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QTest::qWait(500);
        // The others' speech on the computer's sound, and the loudspeakers' echo of it in the microphone: a quarter
        // of its volume, a fifth of a second behind it (the speakers' own latency and the way through the room).
        const QString clip = QStringLiteral("sense_and_sensibility_01_austen_64kb-0870");
        EchoedSpeech played(kClips + clip + QStringLiteral(".wav"), "vsink", "vmic", EchoedSpeech::quarterVolume(),
                            200);
        const QString playing = played.waitForEnd();
        QVERIFY2(playing.isEmpty(), qPrintable(playing));
        QVERIFY(stopAndFinish(engine));
        const auto segments = TranscriptionSegment::decode(engine.currentTranscription()->segments().value());
        QVERIFY(segments);
        QCOMPARE(wordsOf(*segments, qtTrId("speaker.you")), QString());
        QVERIFY(!wordsOf(*segments, qtTrId("speaker.other")).isEmpty());
    }

    // The detector on the computer's sound: two clips of one speaker raise one offer.
    void twoClipsRaiseOneOffer()
    {
        SystemAudioMonitor monitor;
        monitor.setPreferences(m_preferences.get());
        QSignalSpy offers(&monitor, &SystemAudioMonitor::meetingDetected);
        monitor.startMonitoring();
        QVERIFY(monitor.isMonitoring());
        QCOMPARE(sourceOutputs().size(), m_rigOutputs.size() + 1);
        // The event loop runs while the clips play: the detector sees the text as it grows.
        for (const char *clip : {"0870", "0880"}) {
            QProcess *player = play(QStringLiteral("sense_and_sensibility_01_austen_64kb-") + QLatin1String(clip),
                                    QStringLiteral("vsink"));
            QTRY_VERIFY_WITH_TIMEOUT(player->state() == QProcess::NotRunning, 60000);
            const int exitCode = player->exitCode();
            delete player;
            QCOMPARE(exitCode, 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(offers.size(), 1, 20000);
        QVERIFY(monitor.isOfferShown()); // what keeps a second offer away while the first is up
        monitor.stopMonitoring();        // its recognition ends: no offer can come any more
        QCOMPARE(offers.size(), 1);
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // Seconds of silence on the computer's sound, longer than the speech an offer needs: the level gate
    // hands the recogniser nothing, its session ends with nothing heard, and no offer comes.
    void silenceRaisesNone()
    {
        auto sessions = std::make_shared<RecognizerSessions>();
        SystemAudioMonitor::Machine machine = SystemAudioMonitor::systemMachine();
        machine.recognizers = [inner = machine.recognizers,
                               sessions](const QString &locale) -> std::shared_ptr<SpeechRecognizer> {
            std::shared_ptr<SpeechRecognizer> recognizer = inner(locale);
            return recognizer ? std::make_shared<WatchedRecognizer>(recognizer, sessions) : nullptr;
        };
        SystemAudioMonitor monitor;
        monitor.setMachine(std::move(machine));
        monitor.setPreferences(m_preferences.get());
        QSignalSpy offers(&monitor, &SystemAudioMonitor::meetingDetected);
        monitor.startMonitoring();
        QVERIFY(monitor.isMonitoring());
        QVERIFY(finish(playSilence(*m_dir, QStringLiteral("vsink"), 6)));
        // The window closes once the recogniser has gone through all it was given; its last results then
        // reach the detector on this thread.
        const int ended = sessions->ended;
        QVERIFY(sessions->endRunning());
        QTRY_VERIFY_WITH_TIMEOUT(sessions->ended > ended, 30000);
        QCoreApplication::processEvents();
        QCOMPARE(sessions->framesHeard.load(), 0);
        QCOMPARE(offers.size(), 0);
        monitor.stopMonitoring();
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // A recording takes the detector's stream away; its end gives it back unless the switch is off.
    void aRecordingClosesTheDetectorsStream_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("switch on") << true;
        QTest::newRow("switch off") << false;
    }
    void aRecordingClosesTheDetectorsStream()
    {
        QFETCH(bool, listening);
        m_preferences->setValue(QStringLiteral("listeningForConversations"), listening);
        ManualMainQueue queue;
        SystemAudioMonitor monitor;
        monitor.setPreferences(m_preferences.get());
        monitor.setMainQueue(&queue);
        TranscriptionService engine(*m_preferences, monitor);
        monitor.startMonitoring();
        monitor.startMonitoring(); // a second start opens nothing more
        QCOMPARE(sourceOutputs().size(), m_rigOutputs.size() + 1);
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        monitor.pauseForTranscription();                           // as whoever starts a recording does
        QCOMPARE(sourceOutputs().size(), m_rigOutputs.size() + 1); // the recording's own stream only
        QVERIFY(stopAndFinish(engine));
        queue.runPending(); // the detector listens again on the next turn
        QCOMPARE(monitor.isMonitoring(), listening);
        QCOMPARE(sourceOutputs().size(), m_rigOutputs.size() + (listening ? 1 : 0));
        monitor.stopMonitoring();
    }

    void theDetectorWithoutAServerLeavesNothing()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-test/native");
        SystemAudioMonitor monitor;
        monitor.startMonitoring();
        qputenv("PULSE_SERVER", server);
        QVERIFY(!monitor.isMonitoring());
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // A model installed for French makes French available: en-US -> fr-FR -> en-US loses no text.
    void aRealSwitchKeepsTheText()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("QUILLET_HOME");
        qputenv("QUILLET_HOME", home.path().toUtf8());
        const QString folder = home.filePath(QStringLiteral("SpeechModels/fr-FR"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/hmm")));
        const QString system = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
        for (const QString &name : QDir(system + QStringLiteral("en-us")).entryList(QDir::Files))
            QVERIFY(QFile::copy(system + QStringLiteral("en-us/") + name, folder + QStringLiteral("/hmm/") + name));
        QVERIFY(QFile::copy(system + QStringLiteral("en-us.lm.bin"), folder + QStringLiteral("/language.lm.bin")));
        QVERIFY(
            QFile::copy(system + QStringLiteral("cmudict-en-us.dict"), folder + QStringLiteral("/dictionary.dict")));
        EnglishRecording recording(*m_preferences);
        QVERIFY(recording.heardItsFirstClip());
        TranscriptionService &engine = recording.engine;
        RecognizerSessions *sessions = recording.sessions.get();
        const QString before = engine.liveText();
        engine.switchRecognizerLanguage(QStringLiteral("fr-FR"));
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isSwitchingLanguage(), 10000);
        QCOMPARE(engine.currentLanguage(), QStringLiteral("fr-FR"));
        QVERIFY(engine.isRecording());
        QVERIFY(finish(play(QStringLiteral("sense_and_sensibility_01_austen_64kb-0880"), QStringLiteral("vsink"))));
        QVERIFY(caughtUp(*sessions));
        engine.switchRecognizerLanguage(QStringLiteral("en-US"));
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isSwitchingLanguage(), 10000);
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QVERIFY(finish(play(QStringLiteral("sense_and_sensibility_01_austen_64kb-0890"), QStringLiteral("vsink"))));
        QVERIFY(stopAndFinish(engine));
        qputenv("QUILLET_HOME", oldHome);
        const QString content = engine.currentTranscription()->content();
        const QString firstWords = before.section(QStringLiteral(":** "), 1).left(30);
        QVERIFY2(!firstWords.isEmpty() && content.contains(firstWords), qPrintable(content));
        const double wer = WordErrorRate::of(
            engine.liveText().section(QStringLiteral(":** "), 1),
            reference(QStringLiteral("sense_and_sensibility_01_austen_64kb-0870")) + QLatin1Char(' ')
                + reference(QStringLiteral("sense_and_sensibility_01_austen_64kb-0880")) + QLatin1Char(' ')
                + reference(QStringLiteral("sense_and_sensibility_01_austen_64kb-0890")));
        qInfo("word error rate over the two switches %.1f %%", wer * 100);
        QVERIFY2(wer < 0.6, qPrintable(engine.liveText()));
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // A desktop with a microphone and no output: a recording of both sides records the microphone alone with the
    // machine's own captures, says so and why (there is no output, rather than one to select), and the user's
    // words go into the note.
    void aMicrophoneWithoutAnOutputIsRecordedAlone()
    {
        MicrophoneOnlySoundServer desktop;
        QVERIFY(desktop.isRunning());
        QList<SystemAudioPermission::Problem> alerts;
        SystemAudioPermission::setAlertPresenter(
            [&alerts](SystemAudioPermission::Problem problem) { alerts.append(problem); });
        NoteRecording recording(*m_preferences, TranscriptionSource::Both);
        auto &[store, appState, monitor, engine, controls, note] = recording;
        const std::optional<QString> failure = controls.startTranscription(QStringLiteral("en-US"));
        QVERIFY2(!failure, failure ? qPrintable(*failure) : "");
        QVERIFY(engine.isRecording());
        QCOMPARE(engine.currentSource(), TranscriptionSource::Microphone);
        QCOMPARE(engine.notice(), std::optional(TranscriptionService::noSoundOutputLeftOutText()));
        QCOMPARE(engine.noticeTitle(), qtTrId("transcription.notice.systemAudioLeftOut.title"));
        QCOMPARE(engine.error(), std::optional(TranscriptionService::noSoundOutputText()));
        // The computer's sound was asked for, and its alert tells why it is not recorded.
        QCOMPARE(alerts, QList<SystemAudioPermission::Problem>{SystemAudioPermission::Problem::NoOutput});

        const QString clip = QStringLiteral("sense_and_sensibility_01_austen_64kb-0880");
        QVERIFY(desktop.say(kClips + clip + QStringLiteral(".wav")));
        QCOMPARE(stopAndSave(controls), std::optional(RecordingStop::Saved));
        Transcription *record = engine.currentTranscription();
        QCOMPARE(note->transcriptions(), QList<Transcription *>{record});
        QCOMPARE(record->sourceRawValue(), rawValue(TranscriptionSource::Microphone));
        const auto segments = TranscriptionSegment::decode(record->segments().value());
        QVERIFY(segments);
        const QString heard = wordsOf(*segments, qtTrId("speaker.you"));
        const double wer = WordErrorRate::of(heard, reference(clip));
        QVERIFY2(wer < 0.6, qPrintable(QStringLiteral("WER %1: \"%2\"").arg(wer).arg(heard)));
        QVERIFY(note->content().endsWith(RecordingController::transcriptBlock(*record)));
    }

    // The computer's sound alone: its recogniser's session ends (as a recogniser may end one) and the next one
    // hears the next words at once. The transcript keeps the words of both, in order.
    void aSessionThatEndsKeepsItsWords()
    {
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        const auto keys = qScopeGuard([] { Translations::uninstall(); });
        EnglishRecording recording(*m_preferences);
        QVERIFY(recording.heardItsFirstClip()); // its first session ended once it had caught up
        const std::optional<QString> lost = recording.keepsBothClips(recording.engine.liveText());
        QVERIFY2(!lost, qPrintable(lost.value_or(QString())));
    }

    // A model that PocketSphinx cannot read (it would end the process reading it) is picked during a
    // recording: it is tried in a process of its own, the recording goes on in its language with its
    // words, and the refusal names the folder and what is wrong; picked again, it is refused at once.
    // (Locales no other test here loads: a loaded decoder is kept for its locale.)
    void aDamagedModelLeavesTheRecordingAsItWas_data()
    {
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<bool>("atOnce"); // refused from its header, without a trial
        QTest::newRow("garbage model definition") << "hmm/mdef" << true;
        QTest::newRow("garbage language model") << "language.lm.bin" << false;
    }
    void aDamagedModelLeavesTheRecordingAsItWas()
    {
        QFETCH(QString, damaged);
        QFETCH(bool, atOnce);
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        const auto keys = qScopeGuard([] { Translations::uninstall(); });
        const InstalledSpeechModel::DataRoot home;
        const QString folder = InstalledSpeechModel::install(home.path(), QStringLiteral("de-DE"), damaged,
                                                             InstalledSpeechModel::garbage(damaged));
        QVERIFY(!folder.isEmpty());

        EnglishRecording recording(*m_preferences);
        QVERIFY(recording.heardItsFirstClip());
        TranscriptionService &engine = recording.engine;
        const QString before = engine.liveText();
        QSignalSpy refused(&engine, &TranscriptionService::languageNotChanged);
        const std::optional<QString> toldAtOnce = engine.changeLanguage(QStringLiteral("de-DE"));
        QCOMPARE(bool(toldAtOnce), atOnce); // or, not tried yet, the switch begins
        if (!atOnce)
            QVERIFY(!refused.isEmpty() || TestWaits::another(refused));
        const QString why = atOnce ? *toldAtOnce : refused.first().first().toString();
        QVERIFY2(why.contains(QDir::toNativeSeparators(folder + u'/')) && why.contains(damaged), qPrintable(why));
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QCOMPARE(engine.currentTranscription()->language(), QStringLiteral("en-US"));
        QVERIFY(engine.isRecording());
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isSwitchingLanguage(), 10000);
        QCOMPARE(engine.changeLanguage(QStringLiteral("de-DE")), std::optional(why));

        // The recording hears on in English.
        const std::optional<QString> lost = recording.keepsBothClips(before);
        QVERIFY2(!lost, qPrintable(lost.value_or(QString())));
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // Listening for meetings in a language whose model is damaged: the model is tried, told not to load,
    // and this process goes on listening.
    void theDetectorOnADamagedModelGoesOn()
    {
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        const auto keys = qScopeGuard([] { Translations::uninstall(); });
        const InstalledSpeechModel::DataRoot home;
        // As the fault was met: an acoustic model of empty files, a language model and a dictionary of other bytes.
        const QString folder = home.path() + QStringLiteral("/SpeechModels/it-IT");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/hmm")));
        for (const QString &name : {QStringLiteral("hmm/mdef"), QStringLiteral("hmm/means"),
                                    QStringLiteral("hmm/variances"), QStringLiteral("hmm/transition_matrices"),
                                    QStringLiteral("language.lm.bin"), QStringLiteral("dictionary.dict")}) {
            QFile file(folder + u'/' + name);
            const QByteArray bytes =
                name.startsWith(QLatin1String("hmm/")) ? QByteArray() : InstalledSpeechModel::garbage(name);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        PreferredLanguages::setOverride(QStringList{QStringLiteral("it-IT")});
        const auto english = qScopeGuard([] { PreferredLanguages::setOverride(QStringList{QStringLiteral("en-US")}); });

        m_preferences->setValue(QStringLiteral("listeningForConversations"), true);
        SystemAudioMonitor monitor;
        monitor.setPreferences(m_preferences.get());
        monitor.startMonitoring();
        QVERIFY(monitor.isMonitoring());
        const SpeechModels::Files files = *SpeechModels::filesFor(QStringLiteral("it-IT"));
        QVERIFY(TestWaits::until([&files] { return SpeechModelCheck::shared().knownProblem(files).has_value(); }));
        QVERIFY2(SpeechModelCheck::shared().knownProblem(files)->contains(QStringLiteral("hmm/mdef")),
                 qPrintable(*SpeechModelCheck::shared().knownProblem(files)));
        QVERIFY(monitor.isMonitoring());
        monitor.stopMonitoring();
        QCOMPARE(sourceOutputs(), m_rigOutputs);
    }

    // Without a sound server a start says so, not that a permission was refused; the test server's microphone opens.
    void noServer()
    {
        QCOMPARE(SystemTranscriptionBackend().microphoneProblem(), std::optional<MicrophoneProblem>());
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-test/native");
        AudioRecordingPermission permission([] { return PulseCapture::probe(PulseCapture::Device::SystemAudio); });
        const AudioRecordingPermission::Status status = permission.refreshStatus();
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor);
        const std::optional<RecognitionError> failure =
            engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr);
        qputenv("PULSE_SERVER", server);
        QCOMPARE(status, AudioRecordingPermission::Status::Unknown);
        QVERIFY(failure);
        const QString told = qtTrId("transcription.error.noSoundServer");
        QCOMPARE(failure->description, told);
        QCOMPARE(engine.error(), std::optional<QString>(told));
        QVERIFY(!engine.isRecording());
        QCOMPARE(sourceOutputs(), m_rigOutputs); // no stream of ours left open
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    QStringList m_rigOutputs;
};

QTEST_GUILESS_MAIN(TestTranscriptionAudio)
#include "tst_transcriptionaudio.moc"
