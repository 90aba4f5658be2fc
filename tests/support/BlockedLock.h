#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <sys/stat.h>

// Things that stand at a library lock file's place and that no Quillet leaves
// there: "folder", "dangling link" (a link to nothing) and "unreadable" (a
// file with no permission at all, left by a process that ended: a plain user
// can neither read nor take it; see PlainUser.h).
namespace BlockedLock {

inline QStringList kinds()
{
    return {QStringLiteral("folder"), QStringLiteral("dangling link"), QStringLiteral("unreadable")};
}

inline bool make(const QString &lockPath, const QString &kind)
{
    if (!QDir().mkpath(QFileInfo(lockPath).absolutePath()))
        return false;
    if (kind == u"folder")
        return QDir().mkdir(lockPath);
    if (kind == u"dangling link")
        return QFile::link(lockPath + QStringLiteral(".gone"), lockPath);
    QFile file(lockPath);
    if (!file.open(QIODevice::WriteOnly) || file.write("2147483646\nquillet\n") < 0)
        return false;
    file.close();
    return ::chmod(QFile::encodeName(lockPath).constData(), 0) == 0;
}

// Whether what make() put there is still there, untouched.
inline bool isStill(const QString &lockPath, const QString &kind)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &status) != 0)
        return false;
    if (kind == u"folder")
        return S_ISDIR(status.st_mode);
    if (kind == u"dangling link")
        return S_ISLNK(status.st_mode);
    return S_ISREG(status.st_mode) && (status.st_mode & 07777) == 0 && status.st_size > 0;
}

} // namespace BlockedLock
