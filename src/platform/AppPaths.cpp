#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

namespace {

// Sets mode on path when it is a folder (or a regular file) of the user's
// own; a link, or something that is not the user's, keeps its mode.
void tighten(const QString &path, bool folder, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::lstat(name.constData(), &status) != 0 || status.st_uid != ::geteuid())
        return;
    if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return;
    if ((status.st_mode & 07777) != mode)
        ::chmod(name.constData(), mode);
}

// Creates path and its missing parents, each 0700; existing ones are untouched.
bool createPrivateFolders(const QString &path)
{
    if (QDir(path).exists())
        return true;
    const int slash = int(path.lastIndexOf(u'/'));
    if (slash > 0 && !createPrivateFolders(path.left(slash)))
        return false;
    if (!QDir().mkdir(path) && !QDir(path).exists())
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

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
    if (QDir(path).exists()) {
        tighten(path, true, 0700);
        return true;
    }
    return createPrivateFolders(path);
}

void securePermissions()
{
    const QString documents = documentsFolder();
    for (const QString &folder :
         {dataRoot(), documents, documents + QStringLiteral("/NoteImages"), documents + QStringLiteral("/Attachments")})
        tighten(folder, true, 0700);
    const QString store = storePath();
    for (const QString &file : {store, store + QStringLiteral("-wal"), store + QStringLiteral("-shm")})
        tighten(file, false, 0600);
}

} // namespace AppPaths
