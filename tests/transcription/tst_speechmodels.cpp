#include "FakeTranscriptionBackend.h"
#include "InstalledSpeechModel.h"
#include "ManualMainQueue.h"
#include "MissingRig.h"
#include "SpeechClips.h"
#include "TestStore.h"
#include "model/AppSettings.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/locale/Translations.h"
#include "platform/modules/SpeechModule.h"
#include "platform/store/ModelContext.h"
#include "transcription/PocketSphinxRecognizer.h"
#include "transcription/RecordingController.h"
#include "transcription/SpeechModelCheck.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionLanguages.h"
#include "transcription/TranscriptionService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// How one recognition session ended, told from its own thread.
struct SessionEnd
{
    std::mutex mutex;
    std::optional<RecognitionError> error;
    bool finalResult = false;
    QString text; // the session's text so far

    SpeechRecognitionTask::Callbacks callbacks()
    {
        SpeechRecognitionTask::Callbacks callbacks;
        callbacks.result = [this](const QString &heard, bool isFinal) {
            std::lock_guard lock(mutex);
            finalResult = finalResult || isFinal;
            text = heard;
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
    QString heard()
    {
        std::lock_guard lock(mutex);
        return text;
    }
};

// A session ends once its model has been tried (at most the trial's limit) and loaded.
constexpr int kSessionEndMs = SpeechModelCheck::TrialLimitMs + 60000;

// A spoken clip of pocketsphinx-testdata (16 kHz mono, 16-bit) in blocks of a tenth of a second.
QList<SharedAudioChunk> spokenClip(const QString &clip)
{
    QFile file(SpeechClips::kClips + clip + QStringLiteral(".wav"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype data = bytes.indexOf("data");
    QList<SharedAudioChunk> blocks;
    for (qsizetype at = data + 8; data >= 0 && at + 2 <= bytes.size();) {
        auto block = std::make_shared<AudioChunk>();
        block->sampleRate = 16000;
        for (; at + 2 <= bytes.size() && block->samples.size() < 1600; at += 2)
            block->samples.push_back(float(qFromLittleEndian<qint16>(bytes.constData() + at)) / 32768.0f);
        blocks.append(block);
    }
    return blocks;
}

SharedAudioChunk silence(int seconds)
{
    auto chunk = std::make_shared<AudioChunk>();
    chunk->sampleRate = 16000;
    chunk->samples.assign(size_t(16000 * seconds), 0.0f);
    return chunk;
}

// What stands in a model's file in place of what the model holds.
enum class Damage {
    Empty,
    Garbage,
    Cut, // its first ten bytes
    Folder,
    Pipe,          // a named pipe nobody writes
    DevZero,       // a link to /dev/zero
    Huge,          // four gigabytes (sparse)
    ShortArpa,     // a language model that promises nine words and gives one
    CutArpa,       // a language model that ends inside a line of its bigrams
    DmpWordsShort, // a DMP language model whose last word string has lost its end
};

// The file in the installed model's folder replaced by the damage; false when that could not be made.
bool damage(const QString &folder, const QString &file, Damage kind, QByteArray &content)
{
    const QString path = folder + u'/' + file;
    const QString original = QFile::symLinkTarget(path);
    QFile::remove(path);
    switch (kind) {
    case Damage::Empty: content.clear(); break;
    case Damage::Garbage: content = InstalledSpeechModel::garbage(file); break;
    case Damage::Cut: {
        QFile whole(original);
        if (!whole.open(QIODevice::ReadOnly))
            return false;
        content = whole.read(10);
        break;
    }
    case Damage::Folder: return QDir().mkdir(path);
    case Damage::Pipe: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Damage::DevZero: return QFile::link(QStringLiteral("/dev/zero"), path);
    case Damage::Huge: {
        QFile huge(path);
        return huge.open(QIODevice::WriteOnly) && huge.resize(qint64(4) << 30);
    }
    case Damage::ShortArpa:
        content = QByteArrayLiteral("\\data\\\nngram 1=9\n\n\\1-grams:\n-1.0 hello -0.5\n\n\\end\\\n");
        break;
    case Damage::CutArpa:
        content = QByteArrayLiteral("\\data\\\nngram 1=6\nngram 2=6\n\n\\1-grams:\n-0.7781 <s> -0.3010\n"
                                    "-0.7781 </s> -0.3010\n-0.7781 hello -0.3010\n-0.7781 world -0.3010\n"
                                    "-0.7781 one -0.3010\n-0.7781 two -0.3010\n\n\\2-grams:\n-0.3010 <s> hello\n"
                                    "-0.3010 hello world\n-0.3010 world </s>\n-0.3010 <s> one\n-0.3010 ");
        break;
    case Damage::DmpWordsShort: content = InstalledSpeechModel::dmpLanguageModel(false); break;
    }
    QFile written(path);
    return written.open(QIODevice::WriteOnly) && written.write(content) == content.size();
}

// The threads of a process, from the kernel's account of it; 0 when it is gone.
int threadsOf(pid_t process)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return 0;
}

// Whether the text quotes eight bytes or more of the file's content in a row.
bool quotesContent(const QString &text, const QByteArray &content)
{
    for (qsizetype i = 0; i + 8 <= content.size(); ++i) {
        const QByteArray piece = content.mid(i, 8);
        if (text.contains(QString::fromLatin1(piece)) || text.contains(QString::fromUtf8(piece)))
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestSpeechModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QStringLiteral("en_US")))); }

    void init() { m_home = std::make_unique<InstalledSpeechModel::DataRoot>(); }
    void cleanup() { m_home.reset(); }

    // PocketSphinx ends the process that reads some of these files: the
    // model is tried in a process of its own, and this one goes on, knowing
    // what is wrong and where. What shows without the library (what the files
    // are, their headers) refuses the model before any recogniser is made.
    void aDamagedModelIsToldAndNeverLoaded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("kind");
        QTest::addColumn<QString>("toldFile"); // the file named as at fault
        QTest::addColumn<bool>("atOnce");      // refused without a trial
        QTest::addColumn<QString>("reason");   // told whole, when not empty
        const QStringList files{QStringLiteral("hmm/mdef"),        QStringLiteral("hmm/means"),
                                QStringLiteral("hmm/variances"),   QStringLiteral("hmm/transition_matrices"),
                                QStringLiteral("hmm/feat.params"), QStringLiteral("hmm/sendump"),
                                QStringLiteral("language.lm.bin"), QStringLiteral("dictionary.dict")};
        // Files whose header is read before the library reads them.
        const QStringList withHeaders{QStringLiteral("hmm/mdef"), QStringLiteral("hmm/means"),
                                      QStringLiteral("hmm/variances"), QStringLiteral("hmm/transition_matrices"),
                                      QStringLiteral("hmm/sendump")};
        for (const QString &file : files) {
            QTest::addRow("empty %s", qPrintable(file)) << file << Damage::Empty << file << true << QString();
            QTest::addRow("garbage %s", qPrintable(file))
                << file << Damage::Garbage << file << withHeaders.contains(file) << QString();
        }
        // The library reads these without naming them, and fails later on another file.
        const QString parameters = QStringLiteral("hmm/feat.params");
        const QString language = QStringLiteral("language.lm.bin");
        QTest::newRow("cut feat.params") << parameters << Damage::Cut << parameters << false << QString();
        QTest::newRow("folder feat.params") << parameters << Damage::Folder << parameters << true << QString();
        QTest::newRow("short ARPA language model") << language << Damage::ShortArpa << language << false << QString();
        // Errors the library goes on after: the model is not what its files say. Its words are told whole.
        QTest::newRow("cut ARPA language model")
            << language << Damage::CutArpa << language << false << QStringLiteral("Format error; 2-gram ignored: …");
        QTest::newRow("DMP word strings one short")
            << language << Damage::DmpWordsShort << language << false
            << QStringLiteral("Error reading word strings (5 doesn't match n_unigrams 6)");
        // Files that never read to their end: the library would wait on them or read them for ever.
        for (const QString &file : {parameters, QStringLiteral("hmm/sendump"), QStringLiteral("hmm/noisedict")}) {
            QTest::addRow("pipe %s", qPrintable(file)) << file << Damage::Pipe << file << true << QString();
            QTest::addRow("/dev/zero %s", qPrintable(file)) << file << Damage::DevZero << file << true << QString();
        }
        QTest::newRow("huge dictionary") << QStringLiteral("dictionary.dict") << Damage::Huge
                                         << QStringLiteral("dictionary.dict") << true << QString();
        QTest::newRow("folder mdef") << QStringLiteral("hmm/mdef") << Damage::Folder << QStringLiteral("hmm/mdef")
                                     << true << QString();
        QTest::newRow("pipe dictionary") << QStringLiteral("dictionary.dict") << Damage::Pipe
                                         << QStringLiteral("dictionary.dict") << true << QString();
        QTest::newRow("folder language model") << language << Damage::Folder << language << true << QString();
    }
    void aDamagedModelIsToldAndNeverLoaded()
    {
        QFETCH(QString, file);
        QFETCH(Damage, kind);
        QFETCH(QString, toldFile);
        QFETCH(bool, atOnce);
        QFETCH(QString, reason);
        const QString folder = InstalledSpeechModel::install(m_home->path(), QStringLiteral("fr-FR"));
        QVERIFY(!folder.isEmpty());
        QByteArray content;
        QVERIFY(damage(folder, file, kind, content));
        const int trialsBefore = SpeechModelCheck::shared().trialsRun();
        // Known to be damaged before any trial, or not yet tried.
        QCOMPARE(bool(PocketSphinxRecognizer::create(QStringLiteral("fr-FR"))), !atOnce);
        QCOMPARE(SpeechModelCheck::shared().trialsRun(), trialsBefore);

        // A session on the model (its recogniser made before the files changed) does not load it.
        const auto recognizer = std::make_shared<PocketSphinxRecognizer>(QStringLiteral("fr-FR"));
        SessionEnd end;
        std::unique_ptr<SpeechRecognitionTask> task = recognizer->startTask(end.callbacks());
        QVERIFY(TestWaits::until([&end] { return end.ended(); }));
        QCOMPARE(end.errorCode(), int(TranscriptionError::RecognizerNotAvailable));
        if (atOnce)
            QCOMPARE(SpeechModelCheck::shared().trialsRun(), trialsBefore);

        const std::optional<QString> problem =
            SpeechModelCheck::shared().knownProblem(*SpeechModels::filesFor(QStringLiteral("fr-FR")));
        QVERIFY(problem);
        QVERIFY2(problem->contains(QDir::toNativeSeparators(toldFile)), qPrintable(*problem));
        QVERIFY2(!quotesContent(*problem, content), qPrintable(*problem));
        QVERIFY2(reason.isEmpty() || problem->contains(reason), qPrintable(*problem));
        QVERIFY(!recognizer->isAvailable());
        const QString told = TranscriptionService::speechModelDoesNotLoadText(QStringLiteral("fr-FR"));
        QVERIFY2(told.contains(QDir::toNativeSeparators(folder + u'/')) && told.contains(*problem), qPrintable(told));

        // Known now: the next session fails at once, without another trial.
        const int trials = SpeechModelCheck::shared().trialsRun();
        SessionEnd again;
        task = recognizer->startTask(again.callbacks());
        QVERIFY(TestWaits::until([&again] { return again.ended(); }));
        QCOMPARE(again.errorCode(), int(TranscriptionError::RecognizerNotAvailable));
        QCOMPARE(SpeechModelCheck::shared().trialsRun(), trials);
    }

    // A recording in a language whose model was never tried and whose senone
    // dump is cut to half its length: refused before anything records, the
    // file named; nothing is left to end the process once speech reaches the
    // missing part.
    void aRecordingOnACutModelNeverStarts()
    {
        const QString locale = QStringLiteral("es-ES");
        const QString folder = InstalledSpeechModel::install(m_home->path(), locale);
        QVERIFY(!folder.isEmpty());
        QFile sendump(InstalledSpeechModel::ownCopy(folder, QStringLiteral("hmm/sendump")));
        QVERIFY(sendump.resize(sendump.size() / 2));
        EngineRig rig(m_home->path(), locale);
        TranscriptionService &engine = rig.engine;
        BackendWithModelOf *fake = rig.backend;

        const int trials = SpeechModelCheck::shared().trialsRun();
        const std::optional<RecognitionError> refused =
            engine.startRecording(locale, TranscriptionSource::Both, nullptr);
        QVERIFY(refused);
        QCOMPARE(refused->code, int(TranscriptionError::RecognizerNotAvailable));
        QVERIFY2(refused->description.contains(QDir::toNativeSeparators(folder + u'/'))
                     && refused->description.contains(QStringLiteral("hmm/sendump is cut short")),
                 qPrintable(refused->description));
        QVERIFY(!engine.isRecording());
        QCOMPARE(fake->capturesMade, 0);
        QCOMPARE(engine.currentTranscription(), nullptr);
        QCOMPARE(SpeechModelCheck::shared().trialsRun(), trials);
    }

    // A model's file cut while a session decodes with it (a model replaced
    // under a running Quillet): the decoder holds what it read from its files,
    // and the session hears the speech to its end.
    void aModelCutWhileItDecodesDoesNotEndTheSession()
    {
        const QString locale = QStringLiteral("sv-SE"); // no other case loads a decoder for it
        const QString folder = InstalledSpeechModel::install(m_home->path(), locale);
        QVERIFY(!folder.isEmpty());
        const QString sendump = InstalledSpeechModel::ownCopy(folder, QStringLiteral("hmm/sendump"));
        QVERIFY(!sendump.isEmpty());
        const QList<SharedAudioChunk> speech = spokenClip(QStringLiteral("sense_and_sensibility_01_austen_64kb-0870"));
        QUILLET_REQUIRE_RIG(speech.size() > 40, "pocketsphinx-testdata's LibriVox clips");
        const std::shared_ptr<SpeechRecognizer> recognizer = PocketSphinxRecognizer::create(locale);
        QVERIFY(recognizer);
        SessionEnd end;
        std::unique_ptr<SpeechRecognitionTask> task = recognizer->startTask(end.callbacks());
        const qsizetype half = speech.size() / 2;
        for (qsizetype i = 0; i < half; ++i)
            task->append(speech.at(i));
        // Words heard: the model is loaded and decoding.
        QVERIFY(TestWaits::until([&end] { return !end.heard().isEmpty() || end.ended(); }));
        QVERIFY(!end.ended());

        QVERIFY(QFile::resize(sendump, 0));
        for (qsizetype i = half; i < speech.size(); ++i)
            task->append(speech.at(i));
        task->endAudio();
        QVERIFY(TestWaits::until([&end] { return end.ended(); }));
        QVERIFY2(end.finalResult, qPrintable(QString::number(end.errorCode())));
        QVERIFY(end.heard().split(u' ').size() > 10);
    }

    // The library skips a line it cannot use and loads the rest: such a model loads.
    void aModelWithOddLinesLoads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // what the file holds: the model's own and this
        QTest::addColumn<bool>("cut");           // the model's own cut to its first 30 bytes first
        const QString dictionary = QStringLiteral("dictionary.dict");
        QTest::newRow("duplicate word") << dictionary << QByteArray("hello HH AH L OW\n") << false;
        QTest::newRow("phone the model lacks") << dictionary << QByteArray("zzyzx ZZ QQ\n") << false;
        QTest::newRow("word without phones") << dictionary << QByteArray("lonely\n") << false;
        QTest::newRow("cut noise dictionary") << QStringLiteral("hmm/noisedict") << QByteArray() << true;
    }
    void aModelWithOddLinesLoads()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, cut);
        const QString folder = InstalledSpeechModel::install(m_home->path(), QStringLiteral("it-IT"));
        QVERIFY(!folder.isEmpty());
        const QString path = folder + u'/' + file;
        QFile original(QFile::symLinkTarget(path));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray own = cut ? original.read(30) : original.readAll();
        QVERIFY(QFile::remove(path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(own + content) == own.size() + content.size());
        written.close();

        const std::optional<SpeechModelCheck::Verdict> verdict =
            SpeechModelCheck::shared().check(*SpeechModels::filesFor(QStringLiteral("it-IT")));
        QVERIFY(verdict);
        QVERIFY2(verdict->loads, qPrintable(verdict->problem));
    }

    // A trial that runs out of time is a verdict as any other: told, and not tried again at each start.
    void aTrialThatRunsOutIsToldAndKept()
    {
        QTemporaryDir programs;
        const QString program = programs.filePath(QStringLiteral("never-ends"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec cat >/dev/null\n"); // until its input's pipe ends
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!InstalledSpeechModel::install(m_home->path(), QStringLiteral("pt-PT")).isEmpty());
        const SpeechModels::Files files = *SpeechModels::filesFor(QStringLiteral("pt-PT"));

        SpeechModelCheck check(program, 200);
        const std::optional<SpeechModelCheck::Verdict> verdict = check.check(files);
        QVERIFY(verdict && !verdict->loads);
        QVERIFY2(verdict->problem.contains(QStringLiteral("longer than")), qPrintable(verdict->problem));
        QCOMPARE(check.knownProblem(files), std::optional(verdict->problem));
        const std::optional<SpeechModelCheck::Verdict> again = check.check(files);
        QVERIFY(again && !again->loads);
        QCOMPARE(check.trialsRun(), 1);
    }

    // The check program ends with the process that started it, however that one ends: here it waits on a
    // named pipe nobody writes, for ever, when its parent is killed. Its standard input is its parent's pipe,
    // which ends with the parent, or another's, held open: then only the kernel's signal at the parent's
    // death ends it.
    void theCheckEndsWithItsParent_data()
    {
        QTest::addColumn<bool>("inputHeldByAnother");
        QTest::newRow("its parent's pipe") << false;
        QTest::newRow("a pipe another process holds open") << true;
    }
    void theCheckEndsWithItsParent()
    {
        QFETCH(bool, inputHeldByAnother);
        const QString folder = InstalledSpeechModel::install(m_home->path(), QStringLiteral("nl-NL"));
        QVERIFY(!folder.isEmpty());
        QByteArray content;
        QVERIFY(damage(folder, QStringLiteral("hmm/feat.params"), Damage::Pipe, content));
        const SpeechModels::Files files = *SpeechModels::filesFor(QStringLiteral("nl-NL"));
        // Held by another: the check program reads its parent's input, a named pipe this process holds open to
        // the end.
        QStringList arguments{speechModelCheckProgram(), files.acousticModel, files.languageModel, files.dictionary};
        QTemporaryDir pipes;
        const QString input = pipes.filePath(QStringLiteral("input"));
        QVERIFY(::mkfifo(QFile::encodeName(input).constData(), 0600) == 0);
        const int holder = ::open(QFile::encodeName(input).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto release = qScopeGuard([holder] { ::close(holder); });
        QProcess parent;
        if (inputHeldByAnother) {
            arguments.prepend(QStringLiteral("--input-of-parent"));
            parent.setStandardInputFile(input);
        }
        parent.start(QString::fromUtf8(QUILLET_SPEECH_CHECK_PARENT), arguments);
        QVERIFY(parent.waitForStarted());
        while (!parent.canReadLine() && parent.state() == QProcess::Running)
            parent.waitForReadyRead();
        const pid_t check = pid_t(parent.readLine().trimmed().toLongLong());
        QVERIFY(check > 0);
        // Held before the parent goes: the check program stays this process while it lives.
        const int handle = int(::syscall(SYS_pidfd_open, check, 0));
        QVERIFY(handle >= 0);
        // Its watch on its parent set up (the thread that reads its input is its last step): a parent gone before
        // would be seen by the program's own first look at it.
        QVERIFY(TestWaits::until([check] { return threadsOf(check) == 2; }));

        ::kill(pid_t(parent.processId()), SIGKILL);
        QVERIFY(parent.waitForFinished());
        pollfd ended{handle, POLLIN, 0};
        const bool gone = ::poll(&ended, 1, kSessionEndMs) == 1;
        if (!gone)
            ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
        ::close(handle);
        QVERIFY(gone);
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
            QVERIFY(TestWaits::until([end] { return end->ended(); }));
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
        QVERIFY(TestWaits::until([&] { return QFile::exists(told) || end.ended(); }));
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

    // "auto" passes over a model found damaged as over a missing one, and says where it records instead: one
    // its trial refused, and one whose files do not hold what their headers declare, never looked at before.
    void autoDetectionPassesOverADamagedModel_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("tried"); // the model tried before the recording
        QTest::newRow("refused by its trial") << QStringLiteral("hmm/feat.params") << true;
        QTest::newRow("cut, never looked at") << QStringLiteral("hmm/sendump") << false;
    }
    void autoDetectionPassesOverADamagedModel()
    {
        QFETCH(QString, file);
        QFETCH(bool, tried);
        const QString folder = InstalledSpeechModel::install(m_home->path(), QStringLiteral("fr-FR"));
        QVERIFY(!folder.isEmpty());
        if (tried) {
            QByteArray content;
            QVERIFY(damage(folder, file, Damage::Garbage, content));
            const std::optional<SpeechModelCheck::Verdict> verdict =
                SpeechModelCheck::shared().check(*SpeechModels::filesFor(QStringLiteral("fr-FR")));
            QVERIFY(verdict && !verdict->loads);
        } else {
            QFile cut(InstalledSpeechModel::ownCopy(folder, file));
            QVERIFY(cut.resize(cut.size() / 2));
        }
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

    // A language picked during a recording whose model was never tried: the
    // recording goes on in its language, on the same capture, while the
    // model is tried; a model that does not load is told and changes nothing,
    // one that loads is switched to.
    void aPickedLanguageIsTriedBeforeTheRecordingMoves_data()
    {
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("damaged"); // the file damaged, none when empty
        QTest::newRow("damaged") << false << QStringLiteral("hmm/feat.params");
        QTest::newRow("sound") << true << QString();
    }
    void aPickedLanguageIsTriedBeforeTheRecordingMoves()
    {
        QFETCH(bool, loads);
        QFETCH(QString, damaged);
        // A locale no other test loads: a loaded decoder is kept for its locale.
        const QString picked = QStringLiteral("ko-KR");
        const QString folder = InstalledSpeechModel::install(m_home->path(), picked);
        QVERIFY(!folder.isEmpty());
        QByteArray content;
        if (!damaged.isEmpty()) // what only the library finds: its headers hold what they declare
            QVERIFY(damage(folder, damaged, Damage::Garbage, content));
        EngineRig rig(m_home->path(), picked);
        TranscriptionService &engine = rig.engine;
        BackendWithModelOf *fake = rig.backend;
        QSignalSpy refused(&engine, &TranscriptionService::languageNotChanged);
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        FakeCapture *english = fake->lastCapture;
        const int captures = fake->capturesMade;

        QCOMPARE(engine.changeLanguage(picked), std::nullopt);
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QVERIFY(!english->finishing); // it records on
        Q_EMIT english->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("still heard"));
        if (loads) {
            QVERIFY(TestWaits::until([&engine, &picked] { return engine.currentLanguage() == picked; }));
            rig.queue.runPending();
            QCOMPARE(fake->capturesMade, captures + 1);
            QCOMPARE(refused.size(), 0);
        } else {
            QVERIFY(TestWaits::another(refused));
            QVERIFY2(refused.at(0).at(0).toString().contains(damaged), qPrintable(refused.at(0).at(0).toString()));
            QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
            QCOMPARE(fake->capturesMade, captures);
            QVERIFY(!english->finishing);
            QCOMPARE(engine.currentTranscription()->language(), QStringLiteral("en-US"));
        }
        QVERIFY(engine.liveText().contains(QStringLiteral("still heard")));
        engine.stopRecording();
    }

    // A language picked during a recording whose model does not hold what its
    // headers declare: refused at once, the file named; the recording goes on
    // in its language on the same capture.
    void aPickedLanguageWithACutModelIsRefusedAtOnce()
    {
        const QString picked = QStringLiteral("ja-JP");
        const QString folder = InstalledSpeechModel::install(m_home->path(), picked);
        QVERIFY(!folder.isEmpty());
        QFile means(InstalledSpeechModel::ownCopy(folder, QStringLiteral("hmm/means")));
        QVERIFY(means.resize(means.size() - 100));
        EngineRig rig(m_home->path(), picked);
        TranscriptionService &engine = rig.engine;
        BackendWithModelOf *fake = rig.backend;
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        FakeCapture *english = fake->lastCapture;
        const int captures = fake->capturesMade;
        const int trials = SpeechModelCheck::shared().trialsRun();

        const std::optional<QString> refused = engine.changeLanguage(picked);
        QVERIFY(refused);
        QVERIFY2(refused->contains(QStringLiteral("hmm/means is cut short")), qPrintable(*refused));
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QCOMPARE(fake->capturesMade, captures);
        QVERIFY(!english->finishing);
        QCOMPARE(SpeechModelCheck::shared().trialsRun(), trials);
        engine.stopRecording();
    }

    // "Detect automatically" on a Spanish desktop with only the English model: what the launch checks and what a
    // recording records in are one language, decided by the engine.
    void theLaunchAndTheRecordingAgreeOnTheLanguage()
    {
        TestStore store;
        auto *settings = new AppSettings;
        settings->setDefaultTranscriptionLanguage(QStringLiteral("auto"));
        store.context()->insert(settings);
        auto backend = std::make_unique<FakeBackend>();
        for (const QString &code : TranscriptionLanguages::codes()) {
            if (!code.startsWith(QLatin1String("en-")))
                backend->localesWithoutModel.append(code);
        }
        Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
        SystemAudioMonitor monitor;
        ManualMainQueue queue;
        TranscriptionService engine(preferences, monitor, std::move(backend));
        engine.setMainQueue(&queue);
        PreferredLanguages::setOverride(QStringList{QStringLiteral("es-ES")});
        const auto desktopAgain = qScopeGuard([] { PreferredLanguages::setOverride(std::nullopt); });

        const QString checked = RecordingController::recognitionLanguage(store.context(), engine);
        QVERIFY(!engine.startRecording(RecordingController::storedLanguage(store.context()),
                                       TranscriptionSource::Microphone, nullptr));
        QCOMPARE(checked, engine.currentLanguage());
        QCOMPARE(checked, QStringLiteral("en-US"));
        engine.stopRecording();
    }

private:
    // The fake machine, with the real recogniser for one locale.
    class BackendWithModelOf : public FakeBackend
    {
    public:
        explicit BackendWithModelOf(QString locale) : m_locale(std::move(locale)) {}
        std::shared_ptr<SpeechRecognizer> recognizer(const QString &locale) override
        {
            if (locale == m_locale)
                return PocketSphinxRecognizer::create(locale);
            return FakeBackend::recognizer(locale);
        }

    private:
        QString m_locale;
    };

    // The engine on the fake machine with the real recogniser for one locale.
    struct EngineRig
    {
        EngineRig(const QString &root, const QString &locale)
            : backend(new BackendWithModelOf(locale)), preferences(root + QStringLiteral("/Quillet.conf")),
              engine(preferences, monitor, std::unique_ptr<TranscriptionBackend>(backend))
        {
            engine.setMainQueue(&queue);
        }
        BackendWithModelOf *backend;
        Preferences preferences;
        SystemAudioMonitor monitor;
        ManualMainQueue queue;
        TranscriptionService engine;
    };

    std::unique_ptr<InstalledSpeechModel::DataRoot> m_home;
};

QTEST_GUILESS_MAIN(TestSpeechModels)
#include "tst_speechmodels.moc"
