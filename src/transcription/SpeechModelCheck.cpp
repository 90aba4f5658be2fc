#include "SpeechModelCheck.h"

#include "SpeechModelLayout.h"
#include "platform/modules/SpeechModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcModelCheck, "quillet.transcription.speech")

namespace {

// The acoustic model's files that every PocketSphinx model has, and those the library reads when they are there.
const char *const kAcousticFiles[] = {"mdef", "means", "variances", "transition_matrices"};
const char *const kOptionalAcousticFiles[] = {"feat.params",       "mixture_weights", "sendump",
                                              "feature_transform", "senmgau",         "noisedict"};

// Far more than any file of a speech model holds (the largest language models are a few hundred megabytes):
// a bigger one would only keep the trial reading.
constexpr qint64 kLargestModelFile = qint64(1) << 30;

// A dictionary with no word among its first lines is left to the trial, which reads it all.
constexpr qint64 kDictionaryStart = qint64(1) << 20;

QString modelFolder(const SpeechModels::Files &files)
{
    return QFileInfo(files.languageModel).absolutePath();
}

QString describe(const QFileInfo &info)
{
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|'
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}

// A dictionary line names a word and its phones. Whether one does among the
// dictionary's first lines; a dictionary larger than that start and without
// one there counts as holding one here.
bool holdsAWord(const QString &dictionary)
{
    QFile file(dictionary);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd() && file.pos() < kDictionaryStart) {
        const QByteArray line = file.readLine(4096).simplified();
        if (line.contains(' '))
            return true;
    }
    return !file.atEnd();
}

// A message of the speech library, quoted in a sentence of ours, with
// nothing of the file's content in it: the library quotes what it read ("word
// 'xyz'", "but read xyz", "at line xyz,", "ignored: xyz"), and those parts are left out (an
// apostrophe within a word, "doesn't", opens no quote); a
// message that still holds anything but plain printable text quotes a damaged
// file where it cannot be told apart, and is not quoted at all. The model's
// folder is left out of the paths it names.
QString readable(QString message, const QString &folder)
{
    message.replace(QDir(folder).absolutePath() + u'/', QString());
    static const QRegularExpression quoted(
        QStringLiteral("(?<![[:alnum:]])'.*?'(?![[:alnum:]])|\"[^\"]*\"|(?<![[:alnum:]])'.*$|\"[^\"]*$"));
    static const QRegularExpression readAfter(QStringLiteral("(but read|at line)\\s.*?(,|$)"));
    static const QRegularExpression lineAfter(QStringLiteral("(ignored:)\\s.*$")); // the line it ignored
    message.replace(quoted, QStringLiteral("…"));
    message.replace(readAfter, QStringLiteral("\\1 …\\2"));
    message.replace(lineAfter, QStringLiteral("\\1 …"));
    message = message.simplified();
    for (const QChar c : std::as_const(message)) {
        if (c.unicode() < 0x20 || (c.unicode() > 0x7e && c != QChar(0x2026)))
            return qtTrId("transcription.speechModel.unreadable");
    }
    return message.size() > 200 ? message.left(200) + QStringLiteral("…") : message;
}

// The check program's report: "file <path>" lines, then "error <message>"
// (the file before it is at fault) or "ok". `ended` is what is wrong when
// neither came.
SpeechModelCheck::Verdict verdictOf(const QByteArray &output, const SpeechModels::Files &files, const QString &ended)
{
    QString file;
    QString error;
    bool ok = false;
    const QStringList lines = QString::fromUtf8(output).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("file ")) && error.isEmpty()) // the library may read on after its error
            file = line.mid(5);
        else if (line.startsWith(QLatin1String("error ")) && error.isEmpty())
            error = line.mid(6);
        else if (line == QLatin1String("ok"))
            ok = true;
    }
    if (ok && error.isEmpty())
        return {};
    const QString what = error.isEmpty() ? ended : readable(error, modelFolder(files));
    const QString where = file.isEmpty() ? QString() : SpeechModels::shownName(files, file);
    if (where.isEmpty() || what.contains(where))
        return {false, what};
    return {false, where + QStringLiteral(": ") + what};
}

} // namespace

SpeechModelCheck::SpeechModelCheck(QString program, int trialLimitMs)
    : m_program(std::move(program)), m_trialLimitMs(trialLimitMs)
{
}

SpeechModelCheck &SpeechModelCheck::shared()
{
    // Sessions ending during exit still use it.
    static SpeechModelCheck *check = new SpeechModelCheck({}, TrialLimitMs);
    return *check;
}

QString SpeechModelCheck::fingerprint(const SpeechModels::Files &files)
{
    QStringList parts;
    const QFileInfoList acoustic = QDir(files.acousticModel).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : acoustic)
        parts.append(describe(info));
    parts.append(describe(QFileInfo(files.languageModel)));
    parts.append(describe(QFileInfo(files.dictionary)));
    return parts.join(u'\n');
}

// What the check program need not be started for, told from what the files
// are and from their headers: a file missing or empty, one that is no
// ordinary file (after its links: a folder, a pipe, a device, which the
// library would wait on or read for ever) or far larger than a model's file
// can be, all known before anything is read; then a dictionary without words
// and a file that does not hold what its header declares.
std::optional<QString> SpeechModelCheck::filesFault(const SpeechModels::Files &files)
{
    QStringList required;
    for (const char *name : kAcousticFiles)
        required.append(QDir(files.acousticModel).filePath(QString::fromLatin1(name)));
    required << files.languageModel << files.dictionary;
    QStringList optional;
    for (const char *name : kOptionalAcousticFiles)
        optional.append(QDir(files.acousticModel).filePath(QString::fromLatin1(name)));
    for (const QString &path : required + optional) {
        const QFileInfo info(path);
        const QString shown = SpeechModels::shownName(files, path);
        if (!info.exists() && !required.contains(path))
            continue;
        if (!info.exists())
            return qtTrId("transcription.speechModel.missingFile").arg(shown);
        if (!info.isFile())
            return qtTrId("transcription.speechModel.notAFile").arg(shown);
        // Empty feature parameters would leave the library's defaults in place of the model's.
        if (info.size() == 0 && (required.contains(path) || path.endsWith(QLatin1String("/feat.params"))))
            return qtTrId("transcription.speechModel.emptyFile").arg(shown);
        if (info.size() > kLargestModelFile)
            return qtTrId("transcription.speechModel.tooLarge").arg(shown, QLocale().formattedDataSize(info.size()));
    }
    if (!holdsAWord(files.dictionary))
        return qtTrId("transcription.speechModel.noWords").arg(SpeechModels::shownName(files, files.dictionary));
    return SpeechModelLayout::fault(files);
}

std::optional<QString> SpeechModelCheck::problemInFiles(const SpeechModels::Files &files)
{
    const QString key = fingerprint(files);
    {
        std::lock_guard lock(m_mutex);
        if (const auto known = m_fileFaults.find(key); known != m_fileFaults.end())
            return known->second;
    }
    const std::optional<QString> fault = filesFault(files);
    if (fault)
        qCWarning(lcModelCheck).noquote() << "The speech model in" << modelFolder(files) << "does not load:" << *fault;
    std::lock_guard lock(m_mutex);
    m_fileFaults[key] = fault;
    return fault;
}

std::optional<SpeechModelCheck::Verdict> SpeechModelCheck::check(const SpeechModels::Files &files,
                                                                 const std::function<bool()> &cancelled)
{
    if (const std::optional<QString> fault = problemInFiles(files))
        return Verdict{false, *fault};
    if (files.packaged)
        return Verdict{};
    const QString key = fingerprint(files);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (const auto known = m_verdicts.find(key); known != m_verdicts.end())
            return known->second;
        if (!m_running.count(key))
            break;
        m_settled.wait_for(lock, std::chrono::milliseconds(50)); // another session tries these files
        if (cancelled && cancelled())
            return std::nullopt;
    }
    m_running.insert(key);
    lock.unlock();
    const Trial trial = runTrial(files, cancelled);
    lock.lock();
    m_running.erase(key);
    if (trial.verdict && trial.keep)
        m_verdicts[key] = *trial.verdict;
    m_settled.notify_all();
    lock.unlock();
    if (trial.verdict && !trial.verdict->loads)
        qCWarning(lcModelCheck).noquote()
            << "The speech model in" << modelFolder(files) << "does not load:" << trial.verdict->problem;
    else if (trial.verdict)
        qCInfo(lcModelCheck).noquote() << "The speech model in" << modelFolder(files) << "loads";
    return trial.verdict;
}

SpeechModelCheck::Trial SpeechModelCheck::runTrial(const SpeechModels::Files &files,
                                                   const std::function<bool()> &cancelled)
{
    const QString program = m_program.isEmpty() ? speechModelCheckProgram() : m_program;
    QProcess process;
    startTrial(process, program, files);
    {
        std::lock_guard lock(m_mutex);
        ++m_trialsRun;
    }
    if (!process.waitForStarted(TrialLimitMs))
        return {Verdict{false,
                        qtTrId("transcription.speechModel.checkDoesNotStart").arg(QDir::toNativeSeparators(program))},
                false};
    const QDeadlineTimer limit(m_trialLimitMs);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(50)) {
        const bool tooLong = limit.hasExpired();
        if (!tooLong && !(cancelled && cancelled()))
            continue;
        process.kill();
        process.waitForFinished();
        if (!tooLong)
            return {std::nullopt, false};
        // As any other verdict: the same files would take as long again at the next start.
        const QString tooLongText = qtTrId("transcription.speechModel.trialTooLong").arg(m_trialLimitMs / 1000.0);
        return {verdictOf(process.readAllStandardOutput(), files, tooLongText)};
    }
    return {verdictOf(process.readAllStandardOutput(), files, qtTrId("transcription.speechModel.readerStopped"))};
}

// Its standard input stays a pipe held open here: the program ends when the
// pipe's end tells it this process has gone.
void SpeechModelCheck::startTrial(QProcess &process, const QString &program, const SpeechModels::Files &files)
{
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {files.acousticModel, files.languageModel, files.dictionary});
}

std::optional<QString> SpeechModelCheck::knownProblem(const SpeechModels::Files &files)
{
    const QString key = fingerprint(files);
    std::lock_guard lock(m_mutex);
    if (const auto fault = m_fileFaults.find(key); fault != m_fileFaults.end() && fault->second)
        return fault->second;
    const auto known = m_verdicts.find(key);
    if (known == m_verdicts.end() || known->second.loads)
        return std::nullopt;
    return known->second.problem;
}

bool SpeechModelCheck::isKnown(const SpeechModels::Files &files)
{
    const QString key = fingerprint(files);
    std::lock_guard lock(m_mutex);
    const auto fault = m_fileFaults.find(key);
    return m_verdicts.count(key) > 0 || (fault != m_fileFaults.end() && fault->second);
}

int SpeechModelCheck::trialsRun()
{
    std::lock_guard lock(m_mutex);
    return m_trialsRun;
}
