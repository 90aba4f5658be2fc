#include "LoginItem.h"

#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace LoginItem {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/com.quillet.Quillet.desktop");
}

namespace {

// Where earlier versions put the entry, before it was named by the application id.
QString earlierEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/quillet.desktop");
}

bool entryEnabled(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool enabled = true;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            enabled = false;
    }
    return enabled;
}

} // namespace

bool isEnabled()
{
    return entryEnabled(entryPath()) || (!QFileInfo::exists(entryPath()) && entryEnabled(earlierEntryPath()));
}

QString execValue(const QString &program)
{
    // Inside a quoted argument '"', '`', '$' and '\' take a backslash; then the
    // value as a whole escapes its backslashes again, and '%' is doubled.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    QString value = u'"' + quoted + u'"';
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'%', QStringLiteral("%%"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\t', QStringLiteral("\\t"));
    value.replace(u'\r', QStringLiteral("\\r"));
    return value;
}

QByteArray entryText(const QString &program)
{
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Quillet\n"
                             "Comment=Notes, tasks and meeting transcripts\n")
        + "Exec=" + execValue(program).toUtf8() + "\n"
        + QByteArrayLiteral("Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n");
}

bool setEnabled(bool enabled, QString *error)
{
    // The earlier entry goes either way: the one named by the application id replaces it.
    if (QFileInfo::exists(earlierEntryPath()) && !QFile::remove(earlierEntryPath())) {
        if (error)
            *error = qtTrId("loginItem.error.remove").arg(QDir::toNativeSeparators(earlierEntryPath()));
        return false;
    }
    const QString path = entryPath();
    if (!enabled) {
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = qtTrId("loginItem.error.remove").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = qtTrId("loginItem.error.folder").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return WholeFile::save(path, entryText(QCoreApplication::applicationFilePath()), error);
}

} // namespace LoginItem
