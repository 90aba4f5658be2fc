#include "InstalledSpeechModel.h"
#include "MissingRig.h"
#include "SpeechClips.h"
#include "WordErrorRate.h"
#include "app/RecordingDriver.h"
#include "app/widgets/TypingDriver.h"
#include "transcription/TranscriptionService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <csignal>
#include <functional>
#include <signal.h>
#include <unistd.h>

namespace {

const QString kTranscriptionsMarker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

// Quillet itself on a data root of its own under the offscreen platform,
// started with one of its test drivers, which report on standard output.
class QuilletRun
{
public:
    enum class Sound { None, TestServer };
    // The recogniser: the build's own, or one slower than the speech (tests/app/SlowSpeechModule.cpp).
    enum class Recogniser { Builds, SlowerThanSpeech };

    // language: the desktop's LANG; prepare: called with the data root before the start.
    QuilletRun(const char *driverOption, Sound sound, const QString &language = QStringLiteral("en_US.UTF-8"),
               const std::function<void(const QString &)> &prepare = {}, Recogniser recogniser = Recogniser::Builds)
    {
        if (prepare)
            prepare(m_dir.filePath(QStringLiteral("data")));
        const QString runtime = m_dir.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLET_HOME"), m_dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // English speech is listened for in English.
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), language);
        if (sound == Sound::None)
            environment.insert(QStringLiteral("PULSE_SERVER"),
                               QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("no-server")));
        if (recogniser == Recogniser::SlowerThanSpeech)
            environment.insert(QStringLiteral("QUILLET_MODULE_DIR"), slowSpeechModules());
        m_process.setProcessEnvironment(environment);
        // As a desktop starts it: in a session of its own, so that the hang-up the kernel sends a stopped process
        // group whose parent ends never reaches it, and with the signals' default actions, whatever this test was given.
        m_process.setChildProcessModifier([] {
            ::setsid();
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                ::signal(number, SIG_DFL);
        });
        m_process.start(QStringLiteral(QUILLET_BINARY), {QString::fromLatin1(driverOption)});
        m_process.waitForStarted(-1);
    }
    ~QuilletRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }

    // The last line starting with prefix once there is one; empty when the process ended without it.
    QString waitForLine(const QString &prefix)
    {
        waitForOutput([&] { return !lines(prefix).isEmpty(); });
        return lastLine(prefix);
    }
    // Whether the last line starting with prefix holds at least count words, waiting while the process runs.
    bool waitForWords(const QString &prefix, qsizetype count)
    {
        return waitForOutput([&] { return WordErrorRate::words(lastLine(prefix)).size() >= count; });
    }
    QString lastLine(const QString &prefix) { return lines(prefix).value(lines(prefix).size() - 1); }
    // The lines read so far that start with prefix, without it.
    QStringList lines(const QString &prefix)
    {
        m_output += m_process.readAllStandardOutput();
        QStringList found;
        const QStringList all = QString::fromUtf8(m_output).split(u'\n');
        // The last piece is a line still being written.
        for (qsizetype i = 0; i + 1 < all.size(); ++i) {
            if (all.at(i).startsWith(prefix))
                found.append(all.at(i).mid(prefix.size()));
        }
        return found;
    }
    // Signals sent together reach the process together: it is stopped while they are sent.
    void signal(const QList<int> &numbers)
    {
        const pid_t pid = pid_t(m_process.processId());
        ::kill(pid, SIGSTOP);
        for (const int number : numbers)
            ::kill(pid, number);
        // Once every thread has stopped, everything it printed before the signals is in the pipe.
        while (!stopped(pid))
            QThread::yieldCurrentThread();
        while (m_process.waitForReadyRead(0)) {}
        m_beforeSignal = lines(QString());
        ::kill(pid, SIGCONT);
    }
    QStringList linesBeforeSignal(const QString &prefix) const
    {
        QStringList found;
        for (const QString &line : m_beforeSignal) {
            if (line.startsWith(prefix))
                found.append(line.mid(prefix.size()));
        }
        return found;
    }
    bool waitForEnd() { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(-1); }
    const QProcess &process() const { return m_process; }
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }
    // Whether the standard error holds text, waiting while the process runs.
    bool waitForError(const QString &text)
    {
        return waitForOutput([&] { return QString::fromUtf8(errors()).contains(text); });
    }

    // The stored body of a note, read after the run.
    QString noteContent(const QString &id) const
    {
        SQLite::Database store(m_dir.filePath(QStringLiteral("data/Quillet.store")).toStdString(),
                               SQLite::OPEN_READONLY);
        SQLite::Statement query(store, "SELECT content FROM Note WHERE lower(id) = ?");
        query.bind(1, id.toLower().toStdString());
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
    }

private:
    // Waits until seen() holds or the process has ended, on what the process writes: its output, its errors or
    // its end. The test's own limit ends a process that neither writes nor ends.
    bool waitForOutput(const std::function<bool()> &seen)
    {
        QEventLoop loop;
        const auto check = [&] {
            if (seen() || m_process.state() == QProcess::NotRunning)
                loop.quit();
        };
        for (const auto signal : {&QProcess::readyReadStandardOutput, &QProcess::readyReadStandardError})
            QObject::connect(&m_process, signal, &loop, check);
        QObject::connect(&m_process, &QProcess::finished, &loop, check);
        if (!seen() && m_process.state() != QProcess::NotRunning)
            loop.exec();
        return seen();
    }
    // Whether every thread of the process has stopped (state "T" in its stat line).
    static bool stopped(pid_t pid)
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return !threads.isEmpty() && std::all_of(threads.cbegin(), threads.cend(), [&tasks](const QString &thread) {
            QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
            // The state follows the command's name, which is in brackets and may hold spaces.
            const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
        });
    }
    // A module folder as the build's, with the slow recogniser's module for the speech module.
    QString slowSpeechModules() const
    {
        const QDir modules(m_dir.filePath(QStringLiteral("modules")));
        modules.mkpath(QStringLiteral("."));
        const QString speech = QStringLiteral("libquillet_speech.so");
        for (const QFileInfo &file :
             QDir(QStringLiteral(QUILLET_MODULES))
                 .entryInfoList({QStringLiteral("libquillet_*.so"), QStringLiteral("quillet-speech-check")},
                                QDir::Files))
            QFile::link(file.absoluteFilePath(), modules.filePath(file.fileName()));
        QFile::remove(modules.filePath(speech));
        QFile::link(QStringLiteral(QUILLET_SLOW_SPEECH_MODULE), modules.filePath(speech));
        return modules.path();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
    QStringList m_beforeSignal;
};

} // namespace

// Quillet ended by the signals of a log-out, a shutdown, Ctrl+C or a closed
// terminal quits as from its menu: the process exits 0 with the note being
// typed in saved and a running recording's transcript in its note. A second
// SIGTERM or SIGINT ends it at once.
class TestQuitSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("QUILLET_QUIT_TEST_SKIP"))
            QSKIP(qPrintable(qEnvironmentVariable("QUILLET_QUIT_TEST_SKIP")));
        QVERIFY(QFile::exists(QStringLiteral(QUILLET_BINARY)));
    }

    void aSignalSavesWhatWasTyped_data()
    {
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("SIGTERM (log-out, shutdown, kill)") << QList<int>{SIGTERM};
        QTest::newRow("SIGINT (Ctrl+C)") << QList<int>{SIGINT};
        QTest::newRow("SIGHUP (the terminal closed)") << QList<int>{SIGHUP};
        // systemd ends a session's processes with SIGTERM and SIGHUP right behind it.
        QTest::newRow("SIGTERM and SIGHUP together") << QList<int>{SIGTERM, SIGHUP};
    }
    void aSignalSavesWhatWasTyped()
    {
        QFETCH(QList<int>, sent);
        QuilletRun run(TypingDriver::Option, QuilletRun::Sound::None);
        const QString note = run.waitForLine(QStringLiteral("ready ")).section(u' ', 0, 0);
        QVERIFY2(!note.isEmpty(), run.errors().constData());
        // A few keys: the editor's own write-back would store them two seconds after the first.
        QVERIFY(!run.waitForLine(QStringLiteral("typed 4 ")).isEmpty());
        run.signal(sent);
        QVERIFY(run.waitForEnd());
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 0);

        const int typedBefore = int(run.linesBeforeSignal(QStringLiteral("typed ")).size());
        QVERIFY(typedBefore >= 4);
        const QString stored = run.noteContent(note);
        QVERIFY2(stored.size() >= typedBefore,
                 qPrintable(
                     QStringLiteral("%1 keys typed before the signal, %2 stored").arg(typedBefore).arg(stored.size())));
        QCOMPARE(stored, TypingDriver::typedText(int(stored.size())));
    }

    // A damaged speech model for the desktop's language, which the meeting detector listens in from the start:
    // PocketSphinx would end the process reading it. Quillet starts, tells what is wrong, and quits as usual.
    void aDamagedSpeechModelLetsQuilletStart()
    {
        QUILLET_REQUIRE_RIG(qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG"),
                            "no PulseAudio test server (tests/support/audio-rig.sh starts one)");
        QuilletRun run(TypingDriver::Option, QuilletRun::Sound::TestServer, QStringLiteral("fr_FR.UTF-8"),
                       [](const QString &data) {
                           InstalledSpeechModel::install(data, QStringLiteral("fr-FR"), QStringLiteral("hmm/mdef"),
                                                         InstalledSpeechModel::garbage(QStringLiteral("mdef")));
                       });
        QVERIFY2(!run.waitForLine(QStringLiteral("ready ")).isEmpty(), run.errors().constData());
        // The detector's first session tries the model.
        QVERIFY2(run.waitForError(QStringLiteral("/SpeechModels/fr-FR does not load: hmm/mdef")),
                 run.errors().constData());
        QCOMPARE(run.process().state(), QProcess::Running);
        run.signal({SIGTERM});
        QVERIFY(run.waitForEnd());
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 0);
    }

    // "Detect automatically" on a Spanish desktop with only the English model installed: New Transcription
    // records, in English.
    void autoDetectionRecordsInALanguageThatHasAModel()
    {
        QUILLET_REQUIRE_RIG(qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG"),
                            "no PulseAudio test server (tests/support/audio-rig.sh starts one)");
        QuilletRun run(RecordingDriver::Option, QuilletRun::Sound::TestServer, QStringLiteral("es_ES.UTF-8"));
        QVERIFY2(!run.waitForLine(QStringLiteral("recording ")).isEmpty(), run.errors().constData());
        QVERIFY2(
            run.waitForError(QStringLiteral("No usable speech model for es-ES: automatic detection records in en-US")),
            run.errors().constData());
        run.signal({SIGTERM});
        QVERIFY(run.waitForEnd());
        QCOMPARE(run.process().exitCode(), 0);
    }

    // Signals sent together, so that the second comes while the quit runs.
    void aSecondSignalEndsAtOnce_data()
    {
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("SIGTERM and SIGINT") << QList<int>{SIGTERM, SIGINT};
        QTest::newRow("SIGHUP, SIGINT and SIGTERM") << QList<int>{SIGHUP, SIGINT, SIGTERM};
    }
    void aSecondSignalEndsAtOnce()
    {
        QFETCH(QList<int>, sent);
        QuilletRun run(TypingDriver::Option, QuilletRun::Sound::None);
        QVERIFY2(!run.waitForLine(QStringLiteral("ready ")).isEmpty(), run.errors().constData());
        run.signal(sent);
        QVERIFY(run.waitForEnd());
        // Killed by the signal: its own action, not the quit.
        QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
    }

    // As the menu's Quit: the recording stops and its transcript goes into its note. The signal comes as the
    // speech ends, while a recogniser slower than the speech (as on a busy machine) still has seconds of it to go
    // through: the quit lets it go on for a few seconds at most, and the note gets every word it had heard, those
    // shown before the signal and those it reached after.
    void aSignalDuringARecordingKeepsItsTranscript()
    {
        QUILLET_REQUIRE_RIG(qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG"),
                            "no PulseAudio test server (tests/support/audio-rig.sh starts one)");
        QuilletRun run(RecordingDriver::Option, QuilletRun::Sound::TestServer, QStringLiteral("en_US.UTF-8"), {},
                       QuilletRun::Recogniser::SlowerThanSpeech);
        const QString note = run.waitForLine(QStringLiteral("recording "));
        QVERIFY2(!note.isEmpty(), run.errors().constData());
        QStringList clips;
        for (const char *clip : {"0870", "0880"}) {
            clips.append(QStringLiteral("sense_and_sensibility_01_austen_64kb-") + QLatin1String(clip));
            QVERIFY(SpeechClips::finish(SpeechClips::play(clips.last(), QStringLiteral("vmic"))));
        }
        // The speech has ended; the signal goes once the recogniser has shown ten words of it (something to keep),
        // which it does during the speech on an idle machine and only later on a crowded one.
        QVERIFY2(run.waitForWords(QStringLiteral("heard "), 10), qPrintable(run.lastLine(QStringLiteral("heard "))));
        run.signal({SIGTERM});
        QElapsedTimer quitting;
        quitting.start();
        QVERIFY(run.waitForEnd());
        const qint64 quitMs = quitting.elapsed();
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 0);
        const QString content = run.noteContent(note);
        QVERIFY2(content.contains(kTranscriptionsMarker), qPrintable(content));
        // The transcript block: a heading with the start, then the words heard.
        const QString transcript = withoutSpeaker(content.section(kTranscriptionsMarker, 1).section(u'\n', 3));

        // Each text is measured against the speech itself, never against another text: an early, partial one says
        // some words otherwise than the final pass over the same sound does (on a loaded machine a quarter of
        // them), and the stored transcript is that final pass.
        const QString spoken =
            SpeechClips::reference(clips.at(0)) + QLatin1Char(' ') + SpeechClips::reference(clips.at(1));
        const QStringList spokenWords = WordErrorRate::words(spoken);
        const QStringList shown = run.linesBeforeSignal(QStringLiteral("heard "));
        const qsizetype shownReach =
            shown.isEmpty() ? 0 : WordErrorRate::reach(withoutSpeaker(shown.constLast()), spoken);
        const qsizetype storedReach = WordErrorRate::reach(transcript, spoken);
        // The recording heard the whole speech before the signal, and the recogniser goes through all of it unless
        // the quit's bound cuts it short (on a crowded machine); then the note keeps the speech as far as the
        // recogniser went, which the transcript itself shows.
        const bool cutShort = quitMs >= TranscriptionService::QuitFinishLimitMs;
        const qsizetype reached = cutShort ? std::max(shownReach, storedReach) : spokenWords.size();
        const QString heard = QStringList(spokenWords.mid(0, reached)).join(u' ');
        const double wer = WordErrorRate::of(transcript, heard);
        qInfo("the speech's first %lld of %lld words shown before the signal, %lld heard%s; %lld words stored, "
              "reaching %lld; %.0f %% errors over those heard; the quit took %lld ms",
              qlonglong(shownReach), qlonglong(spokenWords.size()), qlonglong(reached),
              cutShort ? " by the quit's bound" : "", qlonglong(WordErrorRate::words(transcript).size()),
              qlonglong(storedReach), wer * 100, qlonglong(quitMs));
        // The signal came while words spoken were not yet shown...
        QVERIFY2(spokenWords.size() - shownReach >= MinimumBehind,
                 qPrintable(QStringLiteral("shown before the signal: %1").arg(shown.value(shown.size() - 1))));
        // ...and the quit let the recogniser go on through them: the note goes past what was shown.
        QVERIFY2(storedReach >= shownReach + MinimumGoneOn,
                 qPrintable(QStringLiteral("shown: %1\nstored: %2").arg(shown.value(shown.size() - 1), transcript)));
        // A stretch of what was heard lost (the words heard after those shown, or some of those shown), or
        // another clip's words, make far more errors over the speech heard.
        QVERIFY2(wer < 0.6, qPrintable(QStringLiteral("heard: %1\nstored: %2").arg(heard, transcript)));
    }

private:
    // Words of the speech the slow recogniser has not shown as the speech ends: about a quarter of the two clips'
    // 34 (three seconds of ten) on an idle machine, more on a busy one. A note that keeps only the words shown
    // reaches no further than they do, give or take a word a partial text says otherwise.
    static constexpr qsizetype MinimumBehind = 5;
    static constexpr qsizetype MinimumGoneOn = 3;
    // A recognised text without the speaker's label ("🎤 You:", "🎤 **You:**") before its words.
    static QString withoutSpeaker(const QString &text)
    {
        static const QRegularExpression label(QStringLiteral("^\\s*🎤\\s*\\**[^:*]*:\\**"));
        return QString(text).remove(label);
    }
};

QTEST_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
