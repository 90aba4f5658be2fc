#include "MimeAppsLookup.h"

#include "EmailLog.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// A desktop file id: no white space, ending in ".desktop".
const QRegularExpression &desktopId()
{
    static const QRegularExpression pattern(QStringLiteral("^\\S+\\.desktop$"));
    return pattern;
}

// The program's standard output when it ran to a successful end within timeoutMs.
std::optional<QByteArray> outputOf(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Untranslated messages, so that the answer can be read.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(timeoutMs)) {
        qCInfo(lcEmail) << program << "did not answer:" << process.errorString();
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCInfo(lcEmail) << program << "failed with exit code" << process.exitCode();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

std::optional<QString> MimeAppsLookup::handlerFor(const QString &mimeType, int timeoutMs)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        const std::optional<QByteArray> output = outputOf(gio, {QStringLiteral("mime"), mimeType}, timeoutMs);
        return output ? std::optional(idFromGio(*output)) : std::nullopt;
    }
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        const std::optional<QByteArray> output =
            outputOf(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType}, timeoutMs);
        return output ? std::optional(idFromXdgMime(*output)) : std::nullopt;
    }
    qCInfo(lcEmail) << "Neither gio nor xdg-mime is installed";
    return std::nullopt;
}

QString MimeAppsLookup::idFromGio(const QByteArray &output)
{
    // "Default application for “<type>”: <id>", or "No default applications for “<type>”".
    const QString firstLine = QString::fromUtf8(output.left(output.indexOf('\n')));
    const qsizetype colon = firstLine.lastIndexOf(QLatin1String(": "));
    if (colon < 0)
        return {};
    const QString id = firstLine.mid(colon + 2).trimmed();
    return desktopId().match(id).hasMatch() ? id : QString();
}

QString MimeAppsLookup::idFromXdgMime(const QByteArray &output)
{
    const QString id = QString::fromUtf8(output).trimmed();
    return desktopId().match(id).hasMatch() ? id : QString();
}
