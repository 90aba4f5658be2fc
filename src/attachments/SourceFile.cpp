#include "SourceFile.h"

#include "platform/LocalFileName.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SourceFile::SourceFile(const QString &path) : m_path(path), m_native(LocalFileName::native(path))
{
    struct stat info
    {
    };
    if (m_native.isEmpty() || ::stat(m_native.constData(), &info) != 0)
        return;
    m_exists = true;
    m_isDir = S_ISDIR(info.st_mode);
    m_isFile = S_ISREG(info.st_mode);
    m_size = qint64(info.st_size);
    m_modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000);
}

QString SourceFile::nameOf(const QString &path)
{
    return LocalFileName::shown(path.mid(path.lastIndexOf(u'/') + 1));
}

QString SourceFile::absolutePath() const
{
    return QDir::cleanPath(QDir::isAbsolutePath(m_path) ? m_path : QDir::current().absoluteFilePath(m_path));
}

QString SourceFile::suffix() const
{
    const QString name = fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool SourceFile::isExecutable() const
{
    return m_exists && ::access(m_native.constData(), X_OK) == 0;
}

bool SourceFile::open(QFile &file) const
{
    if (!m_isFile)
        return false;
    // Not blocking: the path may have become a pipe since it was looked at.
    const int fd = ::open(m_native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
