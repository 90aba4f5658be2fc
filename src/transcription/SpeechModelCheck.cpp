#include "SpeechModelCheck.h"

#include "platform/modules/SpeechModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcModelCheck, "quillet.transcription.speech")

namespace {

// The acoustic model's files that every PocketSphinx model has.
const char *const kAcousticFiles[] = {"mdef", "means", "variances", "transition_matrices"};

QString modelFolder(const SpeechModels::Files &files)
{
    return QFileInfo(files.languageModel).absolutePath();
}

// A file of the model as the user sees it in its folder: "hmm/mdef".
QString inFolder(const QString &folder, const QString &path)
{
    return QDir::toNativeSeparators(QDir(folder).relativeFilePath(path));
}

QString describe(const QFileInfo &info)
{
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|'
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}

// A dictionary line names a word and its phones.
bool holdsAWord(const QString &dictionary)
{
    QFile file(dictionary);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).simplified();
        if (line.contains(' '))
            return true;
    }
    return false;
}

// A message of the speech library, quoted in a sentence of ours: one line
// of printable text (a damaged file can put any bytes into it), the model's
// folder left out of the paths it names.
QString readable(QString message, const QString &folder)
{
    message.replace(QDir(folder).absolutePath() + u'/', QString());
    QString kept;
    for (const QChar c : std::as_const(message)) {
        if (c.isPrint() && c != QChar::ReplacementCharacter)
            kept.append(c);
        else
            kept.append(u' ');
    }
    kept = kept.simplified();
    return kept.size() > 200 ? kept.left(200) + QStringLiteral("…") : kept;
}

// The check program's report: "file <path>" lines, then "error <message>" or "ok".
SpeechModelCheck::Verdict verdictOf(const QByteArray &output, const QString &folder)
{
    QString file;
    QString error;
    bool ok = false;
    const QStringList lines = QString::fromUtf8(output).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("file ")))
            file = line.mid(5);
        else if (line.startsWith(QLatin1String("error ")) && error.isEmpty())
            error = line.mid(6);
        else if (line == QLatin1String("ok"))
            ok = true;
    }
    if (ok && error.isEmpty())
        return {};
    const QString what = error.isEmpty() ? qtTrId("transcription.speechModel.readerStopped") : readable(error, folder);
    const QString where = file.isEmpty() ? QString() : readable(inFolder(folder, file), folder);
    if (where.isEmpty() || what.contains(where))
        return {false, what};
    return {false, where + QStringLiteral(": ") + what};
}

} // namespace

SpeechModelCheck &SpeechModelCheck::shared()
{
    static SpeechModelCheck *check = new SpeechModelCheck; // sessions ending during exit still use it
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

// What the check program need not be started for: a file missing or empty.
std::optional<QString> SpeechModelCheck::missingPart(const SpeechModels::Files &files)
{
    const QString folder = modelFolder(files);
    QStringList required;
    for (const char *name : kAcousticFiles)
        required.append(QDir(files.acousticModel).filePath(QString::fromLatin1(name)));
    required << files.languageModel << files.dictionary;
    for (const QString &path : std::as_const(required)) {
        const QFileInfo info(path);
        if (!info.isFile())
            return qtTrId("transcription.speechModel.missingFile").arg(inFolder(folder, path));
        if (info.size() == 0)
            return qtTrId("transcription.speechModel.emptyFile").arg(inFolder(folder, path));
    }
    // Optional, but never empty: an empty one would leave the library's defaults in place of the model's.
    const QString featureParameters = QDir(files.acousticModel).filePath(QStringLiteral("feat.params"));
    if (QFileInfo(featureParameters).isFile() && QFileInfo(featureParameters).size() == 0)
        return qtTrId("transcription.speechModel.emptyFile").arg(inFolder(folder, featureParameters));
    if (!holdsAWord(files.dictionary))
        return qtTrId("transcription.speechModel.noWords").arg(inFolder(folder, files.dictionary));
    return std::nullopt;
}

std::optional<SpeechModelCheck::Verdict> SpeechModelCheck::check(const SpeechModels::Files &files,
                                                                 const std::function<bool()> &cancelled)
{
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
    if (std::optional<QString> missing = missingPart(files))
        return {Verdict{false, *missing}};
    const QString program = speechModelCheckProgram();
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {files.acousticModel, files.languageModel, files.dictionary});
    {
        std::lock_guard lock(m_mutex);
        ++m_trialsRun;
    }
    if (!process.waitForStarted(TrialLimitMs))
        return {Verdict{false,
                        qtTrId("transcription.speechModel.checkDoesNotStart").arg(QDir::toNativeSeparators(program))},
                false};
    const QDeadlineTimer limit(TrialLimitMs);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(50)) {
        const bool tooLong = limit.hasExpired();
        if (!tooLong && !(cancelled && cancelled()))
            continue;
        process.kill();
        process.waitForFinished();
        if (!tooLong)
            return {std::nullopt, false};
        return {Verdict{false, qtTrId("transcription.speechModel.trialTooLong").arg(TrialLimitMs / 1000)}, false};
    }
    return {verdictOf(process.readAllStandardOutput(), modelFolder(files))};
}

std::optional<QString> SpeechModelCheck::knownProblem(const SpeechModels::Files &files)
{
    if (files.packaged)
        return std::nullopt;
    const QString key = fingerprint(files);
    std::lock_guard lock(m_mutex);
    const auto known = m_verdicts.find(key);
    if (known == m_verdicts.end() || known->second.loads)
        return std::nullopt;
    return known->second.problem;
}

int SpeechModelCheck::trialsRun()
{
    std::lock_guard lock(m_mutex);
    return m_trialsRun;
}
