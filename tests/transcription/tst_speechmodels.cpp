#include "FakeTranscriptionBackend.h"
#include "InstalledSpeechModel.h"
#include "ManualMainQueue.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "transcription/PocketSphinxRecognizer.h"
#include "transcription/SpeechModelCheck.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionLanguages.h"
#include "transcription/TranscriptionService.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sys/types.h>

namespace {

// How one recognition session ended, told from its own thread.
struct SessionEnd
{
    std::mutex mutex;
    std::optional<RecognitionError> error;
    bool finalResult = false;

    SpeechRecognitionTask::Callbacks callbacks()
    {
        SpeechRecognitionTask::Callbacks callbacks;
        callbacks.result = [this](const QString &, bool isFinal) {
            std::lock_guard lock(mutex);
            finalResult = finalResult || isFinal;
        };
        callbacks.error = [this](const RecognitionError &e) {
            std::lock_guard lock(mutex);
            error = e;
        };
        return callbacks;
    }
    bool ended()
    {
        std::lock_guard lock(mutex);
        return error || finalResult;
    }
    int errorCode()
    {
        std::lock_guard lock(mutex);
        return error ? error->code : 0;
    }
};

// A session ends once its model has been tried (at most the trial's limit) and loaded.
constexpr int kSessionEndMs = SpeechModelCheck::TrialLimitMs + 60000;

SharedAudioChunk silence(int seconds)
{
    auto chunk = std::make_shared<AudioChunk>();
    chunk->sampleRate = 16000;
    chunk->samples.assign(size_t(16000 * seconds), 0.0f);
    return chunk;
}

} // namespace

class TestSpeechModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QStringLiteral("en_US")))); }

    void init() { m_home = std::make_unique<InstalledSpeechModel::DataRoot>(); }
    void cleanup() { m_home.reset(); }

    // PocketSphinx ends the process that reads some of these files: the
    // model is tried in a process of its own, and this one goes on, knowing
    // what is wrong and where.
    void aDamagedModelIsToldAndNeverLoaded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("empty");
        const QStringList files{QStringLiteral("hmm/mdef"),        QStringLiteral("hmm/means"),
                                QStringLiteral("hmm/variances"),   QStringLiteral("hmm/transition_matrices"),
                                QStringLiteral("hmm/feat.params"), QStringLiteral("hmm/sendump"),
                                QStringLiteral("language.lm.bin"), QStringLiteral("dictionary.dict")};
        for (const QString &file : files) {
            QTest::addRow("empty %s", qPrintable(file)) << file << true;
            QTest::addRow("garbage %s", qPrintable(file)) << file << false;
        }
    }
    void aDamagedModelIsToldAndNeverLoaded()
    {
        QFETCH(QString, file);
        QFETCH(bool, empty);
        const QString folder = InstalledSpeechModel::install(
            m_home->path(), QStringLiteral("fr-FR"), file, empty ? QByteArray() : InstalledSpeechModel::garbage(file));
        QVERIFY(!folder.isEmpty());
        const std::shared_ptr<SpeechRecognizer> recognizer = PocketSphinxRecognizer::create(QStringLiteral("fr-FR"));
        QVERIFY(recognizer && recognizer->isAvailable()); // not tried yet

        SessionEnd end;
        std::unique_ptr<SpeechRecognitionTask> task = recognizer->startTask(end.callbacks());
        QVERIFY(QTest::qWaitFor([&end] { return end.ended(); }, kSessionEndMs));
        QCOMPARE(end.errorCode(), int(TranscriptionError::RecognizerNotAvailable));

        const std::optional<QString> problem =
            SpeechModelCheck::shared().knownProblem(*SpeechModels::filesFor(QStringLiteral("fr-FR")));
        QVERIFY(problem);
        QVERIFY2(problem->contains(QDir::toNativeSeparators(file)), qPrintable(*problem));
        QVERIFY(!recognizer->isAvailable());
        const QString told = TranscriptionService::speechModelDoesNotLoadText(QStringLiteral("fr-FR"));
        QVERIFY2(told.contains(QDir::toNativeSeparators(folder + u'/')) && told.contains(*problem), qPrintable(told));

        // Known now: the next session fails at once, without another trial.
        const int trials = SpeechModelCheck::shared().trialsRun();
        SessionEnd again;
        task = recognizer->startTask(again.callbacks());
        QVERIFY(QTest::qWaitFor([&again] { return again.ended(); }, kSessionEndMs));
        QCOMPARE(again.errorCode(), int(TranscriptionError::RecognizerNotAvailable));
        QCOMPARE(SpeechModelCheck::shared().trialsRun(), trials);
    }

    // The sessions of a dual recording load the model at the same time: one
    // trial for both, and none for the system's packaged model.
    void aSoundModelIsTriedOnce()
    {
        QVERIFY(!InstalledSpeechModel::install(m_home->path(), QStringLiteral("de-DE")).isEmpty());
        const std::shared_ptr<SpeechRecognizer> german = PocketSphinxRecognizer::create(QStringLiteral("de-DE"));
        const std::shared_ptr<SpeechRecognizer> english = PocketSphinxRecognizer::create(QStringLiteral("en-US"));
        QVERIFY(german && english);
        const int trials = SpeechModelCheck::shared().trialsRun();
        SessionEnd first;
        SessionEnd second;
        SessionEnd packaged;
        std::unique_ptr<SpeechRecognitionTask> tasks[] = {german->startTask(first.callbacks()),
                                                          german->startTask(second.callbacks()),
                                                          english->startTask(packaged.callbacks())};
        for (const std::unique_ptr<SpeechRecognitionTask> &task : tasks) {
            task->append(silence(1));
            task->endAudio();
        }
        for (SessionEnd *end : {&first, &second, &packaged}) {
            QVERIFY(QTest::qWaitFor([end] { return end->ended(); }, kSessionEndMs));
            QCOMPARE(end->errorCode(), RecognitionError::NothingHeard); // loaded, and heard the silence
        }
        QCOMPARE(SpeechModelCheck::shared().trialsRun(), trials + 1);
        QVERIFY(german->isAvailable());
    }

    // A session cancelled while its model is being tried ends at once, and so does the trial's process: a trial
    // that would go on (a big model on a busy machine) holds neither the session nor a process of its own.
    void aCancelledSessionEndsTheTrialOfItsModel()
    {
        // A locale no other case loads a model for: a decoder kept idle for it would be taken without a trial.
        const QString locale = QStringLiteral("it-IT");
        QVERIFY(!InstalledSpeechModel::install(m_home->path(), locale).isEmpty());
        // A check program that tells its process id and then takes far longer than a trial may.
        QTemporaryDir programs;
        const QString told = programs.filePath(QStringLiteral("trial.pid"));
        QFile program(programs.filePath(QStringLiteral("quillet-speech-check")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(told) + ".part' && mv '" + QFile::encodeName(told)
                      + ".part' '" + QFile::encodeName(told) + "'\nexec sleep 100000\n");
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray modules = qgetenv("QUILLET_MODULE_DIR");
        const bool hadModules = qEnvironmentVariableIsSet("QUILLET_MODULE_DIR");
        qputenv("QUILLET_MODULE_DIR", QFile::encodeName(programs.path()));
        const auto restore = qScopeGuard([&] {
            if (hadModules)
                qputenv("QUILLET_MODULE_DIR", modules);
            else
                qunsetenv("QUILLET_MODULE_DIR");
        });
        const std::shared_ptr<SpeechRecognizer> recognizer = PocketSphinxRecognizer::create(locale);
        QVERIFY(recognizer);
        SessionEnd end;
        std::unique_ptr<SpeechRecognitionTask> task = recognizer->startTask(end.callbacks());
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(told) || end.ended(); }, kSessionEndMs));
        QVERIFY2(QFile::exists(told), "the session ended without trying its model");
        QFile pidFile(told);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t trial = pid_t(pidFile.readAll().trimmed().toInt());
        QVERIFY(trial > 0);
        // Should the trial outlive the test, it goes with it (and the session with it).
        const auto endTrial = qScopeGuard([trial] { ::kill(trial, SIGKILL); });
        QVERIFY(::kill(trial, 0) == 0);

        task->cancel();
        // A trial ended by its own limit would end the session only after that limit.
        QVERIFY(QTest::qWaitFor([&end] { return end.ended(); }, SpeechModelCheck::TrialLimitMs / 2));
        QCOMPARE(end.errorCode(), RecognitionError::Cancelled);
        // The session ended with its trial's process, which is gone (ended and reaped).
        QCOMPARE(::kill(trial, 0), -1);
        QCOMPARE(errno, ESRCH);
        // Cancelled, the trial leaves no verdict: the next session tries the model again.
        QCOMPARE(SpeechModelCheck::shared().knownProblem(*SpeechModels::filesFor(locale)), std::nullopt);
    }

    // "auto" passes over a model found damaged as over a missing one, and says where it records instead.
    void autoDetectionPassesOverADamagedModel()
    {
        QVERIFY(!InstalledSpeechModel::install(m_home->path(), QStringLiteral("fr-FR"), QStringLiteral("hmm/mdef"),
                                               InstalledSpeechModel::garbage(QStringLiteral("mdef")))
                     .isEmpty());
        const std::optional<SpeechModelCheck::Verdict> verdict =
            SpeechModelCheck::shared().check(*SpeechModels::filesFor(QStringLiteral("fr-FR")));
        QVERIFY(verdict && !verdict->loads);
        auto backend = std::make_unique<FakeBackend>();
        for (const QString &code : TranscriptionLanguages::codes()) {
            if (!code.startsWith(QLatin1String("en-")) && code != QLatin1String("fr-FR"))
                backend->localesWithoutModel.append(code);
        }
        Preferences preferences(m_home->path() + QStringLiteral("/Quillet.conf"));
        SystemAudioMonitor monitor;
        ManualMainQueue queue;
        TranscriptionService engine(preferences, monitor, std::move(backend));
        engine.setMainQueue(&queue);
        engine.setPreferredLanguages([] { return QStringList{QStringLiteral("fr-FR")}; });
        QCOMPARE(engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Both, nullptr), std::nullopt);
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QCOMPARE(engine.notice(),
                 std::optional(TranscriptionService::autoLanguageWithoutModelText(QStringLiteral("fr-FR"),
                                                                                  QStringLiteral("en-US"))));
    }

private:
    std::unique_ptr<InstalledSpeechModel::DataRoot> m_home;
};

QTEST_GUILESS_MAIN(TestSpeechModels)
#include "tst_speechmodels.moc"
