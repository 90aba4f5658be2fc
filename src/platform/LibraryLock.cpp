#include "LibraryLock.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>

// A lock is taken over when its process is gone (or its number is another
// program's now), or, for a file whose process never finished writing it
// (killed while starting), once it is a second old: a start right after such a
// kill must not wait QLockFile's default half minute. Neither removes the lock
// of a running Quillet, however old: QLockFile removes a file only once it has
// locked the file itself, which it cannot while the holder has it open.
LibraryLock::LibraryLock(const QString &folder) : m_file(fileName(folder))
{
    m_file.setStaleLockTime(StaleMs);
}

QString LibraryLock::fileName(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Quillet.lock"));
}

LibraryLock::State LibraryLock::acquire(int waitMs)
{
    if (m_file.isLocked())
        return State::Held;
    // The folder is made first, as the store's own would be.
    AppPaths::ensurePrivateFolder(QFileInfo(m_file.fileName()).absolutePath());
    if (m_file.tryLock(waitMs))
        return State::Held;
    return m_file.error() == QLockFile::LockFailedError ? State::InUse : State::Unavailable;
}
