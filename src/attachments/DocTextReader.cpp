/*
 * Runs an external converter on the file and takes its standard output as UTF-8 text, blocking the
 * caller until the program ends or its time is up.
 */
#include "DocTextReader.h"

#include <QFileInfo>
#include <QProcess>

namespace DocTextReader {

ExtractionResult read(const QString &path, const QString &program, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // With the null device as input, a program that reads standard input meets its end at once
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("-d"), QStringLiteral("utf-8"), QFileInfo(path).absoluteFilePath()});
    if (!process.waitForStarted())
        return ExtractionResult::failure(ExtractionError::conversionFailed());
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        process.waitForFinished();
        return ExtractionResult::tooLarge(ExtractionError::conversionFailed());
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ExtractionResult::failure(ExtractionError::conversionFailed());
    return ExtractionResult::success(QString::fromUtf8(process.readAllStandardOutput()));
}

} // namespace DocTextReader
