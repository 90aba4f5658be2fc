#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt's permission flags hold the owner's, the group's and the others' bits
// as hexadecimal digits (0x4000 read owner ... 0x0001 execute other).
mode_t modeOf(QFileDevice::Permissions permissions)
{
    const auto bits = unsigned(permissions.toInt());
    return mode_t(((bits >> 12) & 7) << 6 | ((bits >> 4) & 7) << 3 | (bits & 7));
}

// The file that a link names is the one replaced, as a save through the link would.
QByteArray targetPath(const QString &path)
{
    const QFileInfo info(path);
    return QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

std::atomic<WholeFile::FileCall> replacedSync{nullptr};
std::atomic<WholeFile::FileCall> replacedClose{nullptr};

int syncFile(int fd)
{
    const WholeFile::FileCall call = replacedSync.load();
    return call ? call(fd) : ::fsync(fd);
}

int closeFile(int fd)
{
    const WholeFile::FileCall call = replacedClose.load();
    return call ? call(fd) : ::close(fd);
}

// Writes all of data at the descriptor's position: 0, or the system's error
// number (a short write on a full disk is followed by a refused one).
int writeAll(int fd, const char *data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && errno != 0 ? errno : EIO;
        written += n;
    }
    return 0;
}

constexpr char kAsidePrefix[] = ".quillet-";
constexpr char kAsideSuffix[] = ".part";

// Locks a new file beside a target for its writer, and checks that its name
// still leads to it (a sweep removes a name only while it holds the lock).
bool holdsItsName(int fd)
{
    struct stat st
    {
    };
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Removes a file beside a target that no writer holds any more.
void removeIfAbandoned(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.constData());
    ::close(fd);
}

// A file of no name in the temporary folder, gone with its descriptor: -1
// with errno set when none can be made.
int openNamelessFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system without nameless files: a named one, unlinked at once.
    QByteArray name = folder + "/.quillet-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

} // namespace

void WholeFile::replaceFinishingCalls(FileCall sync, FileCall close)
{
    replacedSync = sync;
    replacedClose = close;
}

WholeFile::WholeFile(const QString &path, QFileDevice::Permissions permissions, QObject *parent)
    : QIODevice(parent), m_path(path), m_permissions(permissions)
{
}

WholeFile::~WholeFile()
{
    cancelWriting();
}

bool WholeFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) {
        m_errno = EINVAL;
        return false;
    }
    m_errno = 0;
    m_readOnlyFile = false;
    m_inPlace = false;
    m_written = 0;
    const QByteArray target = targetPath(m_path);
    struct stat existing
    {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    // An existing file the user may not write stays as it is, whatever its folder allows.
    int targetFd = -1;
    if (exists && S_ISREG(existing.st_mode)) {
        targetFd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (targetFd < 0 && (errno == EACCES || errno == EPERM))
            return failReadOnlyFile();
        if (targetFd < 0 && errno == EROFS)
            return fail(EROFS);
    }
    const int asideError = openAside(target);
    if (asideError == 0) {
        if (targetFd >= 0)
            ::close(targetFd);
        // A new file's mode passes the user's umask; an existing target keeps its own, never wider than asked.
        if (exists && ::fchmod(m_fd, existing.st_mode & 07777 & modeOf(m_permissions)) != 0)
            return fail(errno);
        return QIODevice::open(WriteOnly | Unbuffered);
    }
    if (targetFd < 0 || (asideError != EACCES && asideError != EPERM)) {
        if (targetFd >= 0)
            ::close(targetFd);
        return fail(asideError);
    }
    // The folder takes no new file, but the file itself may be written: in
    // place, once all of it is known and its room on the disk is reserved.
    m_fd = targetFd;
    m_inPlace = true;
    m_staged = openNamelessFile();
    if (m_staged < 0)
        return fail(errno);
    const mode_t kept = existing.st_mode & 07777;
    if ((kept & ~modeOf(m_permissions)) != 0 && ::fchmod(m_fd, kept & modeOf(m_permissions)) != 0)
        return fail(errno);
    return QIODevice::open(WriteOnly | Unbuffered);
}

int WholeFile::openAside(const QByteArray &target)
{
    // A short name of its own, so that a target whose name is near the system's limit can be written.
    const QByteArray stem = folderOf(target) + '/' + kAsidePrefix;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_aside = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + kAsideSuffix;
        m_fd = ::open(m_aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modeOf(m_permissions));
        if (m_fd < 0 && errno != EEXIST) {
            m_aside.clear();
            return errno;
        }
        // Held while the file is written, so that removeLeftovers() knows it is
        // in use. A sweep that took the lock first has removed the name: another.
        if (m_fd >= 0 && !holdsItsName(m_fd)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0) {
        m_aside.clear();
        return EEXIST;
    }
    return 0;
}

qint64 WholeFile::readData(char *, qint64)
{
    return -1;
}

qint64 WholeFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_errno != 0)
        return -1;
    // Written in place, the bytes wait in the nameless file until commit.
    if (const int error = writeAll(m_inPlace ? m_staged : m_fd, data, size); error != 0) {
        fail(error);
        return -1;
    }
    m_written += size;
    return size;
}

bool WholeFile::commit()
{
    if (m_fd < 0 || m_errno != 0) {
        if (m_errno == 0)
            m_errno = EBADF;
        cancelWriting();
        return false;
    }
    if (m_inPlace)
        return finishInPlace();
    // The data is on the disk before the name points at it; a full disk may only show here.
    if (syncFile(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (closeFile(fd) != 0)
        return fail(errno);
    if (::rename(m_aside.constData(), targetPath(m_path).constData()) != 0)
        return fail(errno);
    m_aside.clear();
    const int folder = ::open(folderOf(targetPath(m_path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder); // the new name lasts; a folder that cannot be synced still holds it
        ::close(folder);
    }
    QIODevice::close();
    return true;
}

bool WholeFile::finishInPlace()
{
    if (const int error = reserveInPlace(); error != 0)
        return fail(error);
    // From here on the earlier bytes are being overwritten.
    if (::lseek(m_staged, 0, SEEK_SET) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return fail(errno);
    QByteArray block(qMin<qint64>(m_written, 1 << 20), Qt::Uninitialized);
    for (qint64 copied = 0; copied < m_written;) {
        const ssize_t n = ::read(m_staged, block.data(), size_t(qMin<qint64>(block.size(), m_written - copied)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : EIO);
        if (const int error = writeAll(m_fd, block.constData(), n); error != 0)
            return fail(error);
        copied += n;
    }
    ::close(m_staged);
    m_staged = -1;
    if (::ftruncate(m_fd, m_written) != 0 || syncFile(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (closeFile(fd) != 0)
        return fail(errno);
    QIODevice::close();
    return true;
}

int WholeFile::reserveInPlace()
{
    struct stat before
    {
    };
    if (::fstat(m_fd, &before) != 0)
        return errno;
    if (m_written == 0)
        return 0;
    int error = ::fallocate(m_fd, 0, 0, m_written) == 0 ? 0 : errno;
    if (error == EOPNOTSUPP && m_written > before.st_size) {
        // A file system that reserves nothing: zeros past the earlier end
        // claim the room the longer file needs, its own blocks holding the rest.
        const QByteArray zeros(qMin<qint64>(m_written - before.st_size, 1 << 20), '\0');
        error = ::lseek(m_fd, before.st_size, SEEK_SET) == before.st_size ? 0 : errno;
        for (qint64 at = before.st_size; error == 0 && at < m_written; at += zeros.size())
            error = writeAll(m_fd, zeros.constData(), qMin<qint64>(zeros.size(), m_written - at));
    } else if (error == EOPNOTSUPP) {
        error = 0;
    }
    // A reservation cut short is given back: the file is as it was.
    if (error != 0) {
        [[maybe_unused]] const int restored = ::ftruncate(m_fd, before.st_size);
    }
    return error;
}

void WholeFile::cancelWriting()
{
    removeAside();
    if (isOpen())
        QIODevice::close();
}

void WholeFile::removeAside()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_staged >= 0) {
        ::close(m_staged);
        m_staged = -1;
    }
    if (!m_aside.isEmpty()) {
        ::unlink(m_aside.constData());
        m_aside.clear();
    }
}

bool WholeFile::fail(int systemError)
{
    // A call that failed without saying why still failed: told as a fault of the disk.
    if (m_errno == 0)
        m_errno = systemError != 0 ? systemError : EIO;
    setErrorString(reason());
    removeAside();
    return false;
}

bool WholeFile::failReadOnlyFile()
{
    m_readOnlyFile = true;
    return fail(EACCES);
}

QString WholeFile::reason() const
{
    if (m_errno == 0)
        return {};
    return m_readOnlyFile ? qtTrId("file.error.readOnlyFile") : reasonText(m_errno);
}

void WholeFile::removeLeftovers(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QLatin1String(kAsidePrefix) + u'*' + QLatin1String(kAsideSuffix)},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        removeIfAbandoned(QFile::encodeName(QDir(folder).filePath(name)));
}

bool WholeFile::save(const QString &path, QByteArrayView bytes, QString *reason, QFileDevice::Permissions permissions)
{
    WholeFile file(path, permissions);
    const bool written = file.open() && file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit();
    if (!written && reason)
        *reason = file.reason();
    return written;
}

QString WholeFile::reasonText(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT: return qtTrId("file.error.diskFull");
    case EACCES:
    case EPERM: return qtTrId("file.error.noPermission");
    case EROFS: return qtTrId("file.error.readOnly");
    case ENOENT:
    case ENOTDIR: return qtTrId("file.error.noFolder");
    case EISDIR: return qtTrId("file.error.isFolder");
    case EFBIG: return qtTrId("file.error.tooLarge");
    case ENAMETOOLONG: return qtTrId("file.error.nameTooLong");
    case EIO: return qtTrId("file.error.io");
    default: {
        // The error's symbolic name, which reads the same in every language.
        const char *name = ::strerrorname_np(systemError);
        return qtTrId("file.error.other").arg(name ? QString::fromLatin1(name) : QString::number(systemError));
    }
    }
}
