#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace AppPaths {

QString dataRoot()
{
    const QString home = qEnvironmentVariable("QUILLET_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillet");
}

QString storePath()
{
    return dataRoot() + QStringLiteral("/Quillet.store");
}

QString attachmentIndexPath()
{
    return dataRoot() + QStringLiteral("/AttachmentIndex.sqlite");
}

QString documentsFolder()
{
    return dataRoot() + QStringLiteral("/Documents");
}

QString preferencesPath()
{
    if (qEnvironmentVariableIsEmpty("QUILLET_HOME"))
        return {};
    return dataRoot() + QStringLiteral("/Quillet.conf");
}

bool ensurePrivateFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    if (QDir(path).exists())
        return true;
    const int slash = int(path.lastIndexOf(u'/'));
    if (slash > 0 && !ensurePrivateFolder(path.left(slash)))
        return false;
    if (!QDir().mkdir(path) && !QDir(path).exists())
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace AppPaths
