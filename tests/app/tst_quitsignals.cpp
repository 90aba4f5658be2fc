#include "InstalledSpeechModel.h"
#include "MissingRig.h"
#include "SpeechClips.h"
#include "WordErrorRate.h"
#include "app/RecordingDriver.h"
#include "app/widgets/TypingDriver.h"
#include "transcription/SpeechModelCheck.h"
#include "transcription/TranscriptionService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <csignal>
#include <functional>
#include <signal.h>

namespace {

const QString kTranscriptionsMarker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

// Quillet itself on a data root of its own under the offscreen platform,
// started with one of its test drivers, which report on standard output.
class QuilletRun
{
public:
    enum class Sound { None, TestServer };

    // language: the desktop's LANG; prepare: called with the data root before the start.
    QuilletRun(const char *driverOption, Sound sound, const QString &language = QStringLiteral("en_US.UTF-8"),
               const std::function<void(const QString &)> &prepare = {})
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
        m_process.setProcessEnvironment(environment);
        // As a desktop starts it: the signals with their default actions, whatever this test was given.
        m_process.setChildProcessModifier([] {
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                ::signal(number, SIG_DFL);
        });
        m_process.start(QStringLiteral(QUILLET_BINARY), {QString::fromLatin1(driverOption)});
        m_process.waitForStarted(30000);
    }
    ~QuilletRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // The last line starting with prefix once there is one, or empty after timeoutMs.
    QString waitForLine(const QString &prefix, int timeoutMs = 60000)
    {
        const QDeadlineTimer limit(timeoutMs);
        while (lines(prefix).isEmpty() && !limit.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        return lines(prefix).value(lines(prefix).size() - 1);
    }
    // Whether the last line starting with prefix holds at least count words, waiting while the process prints
    // lines: the wait ends with the process, or when a minute passes without a new line (nothing is coming).
    bool waitForWords(const QString &prefix, qsizetype count)
    {
        const auto enough = [&] {
            return WordErrorRate::words(lines(prefix).value(lines(prefix).size() - 1)).size() >= count;
        };
        qsizetype seen = lines(QString()).size();
        QDeadlineTimer quiet(60000);
        while (!enough() && !quiet.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            if (const qsizetype now = lines(QString()).size(); now != seen) {
                seen = now;
                quiet.setRemainingTime(60000);
            }
        }
        return enough();
    }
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
        // Everything it printed before the signals.
        m_process.waitForReadyRead(200);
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
    bool waitForEnd() { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(60000); }
    const QProcess &process() const { return m_process; }
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }
    // Whether the standard error holds text, within timeoutMs and while the process runs.
    bool waitForError(const QString &text, int timeoutMs)
    {
        const QDeadlineTimer limit(timeoutMs);
        while (!QString::fromUtf8(errors()).contains(text) && !limit.hasExpired()
               && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        return QString::fromUtf8(errors()).contains(text);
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
        QVERIFY2(run.waitForError(QStringLiteral("/SpeechModels/fr-FR does not load: hmm/mdef"),
                                  SpeechModelCheck::TrialLimitMs + 60000),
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
        QVERIFY2(run.waitForError(
                     QStringLiteral("No usable speech model for es-ES: automatic detection records in en-US"), 10000),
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

    // As the menu's Quit: the recording stops and its transcript goes into its note. Sent as the speech ends
    // (once the recogniser has shown some of it, which a crowded machine's does only later), the signal leaves the
    // recogniser a few seconds at most to go through the sound it has not reached yet, and the note gets every
    // word it had heard: those shown before the signal and those it reached within the quit's bound.
    void aSignalDuringARecordingKeepsItsTranscript_data()
    {
        QTest::addColumn<bool>("caughtUp"); // the signal waits until no new text has come for four seconds
        QTest::newRow("once the recogniser has caught up") << true;
        QTest::newRow("as the speech ends") << false;
    }
    void aSignalDuringARecordingKeepsItsTranscript()
    {
        QFETCH(bool, caughtUp);
        QUILLET_REQUIRE_RIG(qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG"),
                            "no PulseAudio test server (tests/support/audio-rig.sh starts one)");
        QuilletRun run(RecordingDriver::Option, QuilletRun::Sound::TestServer);
        const QString note = run.waitForLine(QStringLiteral("recording "));
        QVERIFY2(!note.isEmpty(), run.errors().constData());
        QStringList clips;
        for (const char *clip : {"0870", "0880"}) {
            clips.append(QStringLiteral("sense_and_sensibility_01_austen_64kb-") + QLatin1String(clip));
            QVERIFY(SpeechClips::finish(SpeechClips::play(clips.last(), QStringLiteral("vmic"))));
        }
        if (caughtUp) {
            // The recogniser has caught up once no new text has come for four seconds.
            QString heard = run.waitForLine(QStringLiteral("heard "));
            QDeadlineTimer quiet(4000);
            const QDeadlineTimer limit(60000);
            while (!quiet.hasExpired() && !limit.hasExpired()) {
                QTest::qWait(200);
                const QString latest = run.waitForLine(QStringLiteral("heard "), 0);
                if (latest != heard) {
                    heard = latest;
                    quiet.setRemainingTime(4000);
                }
            }
            QVERIFY2(WordErrorRate::words(heard).size() >= 10, qPrintable(heard));
        } else {
            // The speech has ended; the signal goes once the recogniser has shown ten words of it, which it does
            // during the speech on an idle machine and only later on a crowded one (where the signal would
            // otherwise come before it had heard anything, and there would be nothing shown to keep).
            QVERIFY2(run.waitForWords(QStringLiteral("heard "), 10),
                     qPrintable(run.waitForLine(QStringLiteral("heard "), 0)));
        }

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

        // The recording heard the whole speech before the signal, and the recogniser goes through all of it unless
        // the quit's bound cuts it short (on a crowded machine); then it keeps the speech as far as the recogniser
        // went, which the furthest of its texts shows (before the signal, or while the bound let it go on). Each
        // text is measured against the speech itself, never against another text: an early, partial one says some
        // words otherwise than the final pass over the same sound does (on a loaded machine a quarter of them), and
        // the stored transcript is that final pass. A stretch of what was heard lost (the words heard after those
        // shown, or some of those shown), a quit that does not let the recogniser go on, or another clip's words
        // make far more errors over the speech heard.
        const QString spoken =
            SpeechClips::reference(clips.at(0)) + QLatin1Char(' ') + SpeechClips::reference(clips.at(1));
        const QStringList spokenWords = WordErrorRate::words(spoken);
        qsizetype reached = spokenWords.size();
        const bool cutShort = quitMs >= TranscriptionService::QuitFinishLimitMs;
        if (cutShort) {
            reached = 0;
            for (const QString &text : run.lines(QStringLiteral("heard ")))
                reached = std::max(reached, WordErrorRate::reach(withoutSpeaker(text), spoken));
        }
        const QStringList shown = run.linesBeforeSignal(QStringLiteral("heard "));
        const QString heard = QStringList(spokenWords.mid(0, reached)).join(u' ');
        const double wer = WordErrorRate::of(transcript, heard);
        qInfo("the speech's first %lld of %lld words shown before the signal, %lld heard%s; %lld words "
              "stored, %.0f %% errors over those heard; the quit took %lld ms",
              qlonglong(shown.isEmpty() ? 0 : WordErrorRate::reach(withoutSpeaker(shown.constLast()), spoken)),
              qlonglong(spokenWords.size()), qlonglong(reached), cutShort ? " by the quit's bound" : "",
              qlonglong(WordErrorRate::words(transcript).size()), wer * 100, qlonglong(quitMs));
        QVERIFY2(wer < 0.6, qPrintable(QStringLiteral("heard: %1\nstored: %2").arg(heard, transcript)));
    }

private:
    // A recognised text without the speaker's label ("🎤 You:", "🎤 **You:**") before its words.
    static QString withoutSpeaker(const QString &text)
    {
        static const QRegularExpression label(QStringLiteral("^\\s*🎤\\s*\\**[^:*]*:\\**"));
        return QString(text).remove(label);
    }
};

QTEST_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
