#include "LibraryLock.h"

#include "AppPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file holds a few short lines; anything longer is not one.
constexpr qint64 kLockFileMaxBytes = 4096;
constexpr int kRetryMs = 50;

} // namespace

// Nothing here removes the lock of a running Quillet, however it is dated or
// whatever it names: QLockFile removes a file only once it has locked the
// file itself, which it cannot while the holder has it open.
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
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // No Quillet ever leaves these: waiting would not help, and taking them over would remove what is not
        // ours. Known before anything opens the place: opening a pipe waits for a writer that never comes.
        if (blockedAtPlace())
            return State::Blocked;
        // QLockFile takes over, by itself, a file whose process is gone on this machine, and one dated more
        // than StaleMs away from now.
        if (m_file.tryLock(0))
            return State::Held;
        if (m_file.error() != QLockFile::LockFailedError)
            return State::Unavailable;
        if (takeOver())
            continue;
        if (deadline.hasExpired())
            return State::InUse;
        QThread::msleep(ulong(qBound(qint64(1), deadline.remainingTime(), qint64(kRetryMs))));
    }
}

// Pid, program name, host name, machine id and boot id, one a line, as
// QLockFile writes them (the last two since Qt 5.10).
std::optional<LibraryLock::Holder> LibraryLock::holder() const
{
    // Opened without following a link nor waiting on a pipe, and read only when it is a file.
    const int descriptor =
        ::open(QFile::encodeName(m_file.fileName()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    const QList<QByteArray> lines = file.read(kLockFileMaxBytes).split('\n');
    bool isNumber = false;
    Holder holder;
    holder.pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || holder.pid <= 0)
        return std::nullopt;
    holder.program = QString::fromUtf8(lines.value(1));
    holder.host = QString::fromUtf8(lines.value(2));
    holder.machineId = lines.value(3);
    holder.bootId = lines.value(4);
    return holder;
}

// Whether the process the file names may be a Quillet holding the library: a
// process of this machine, since its last start, under that number and
// program. This process itself is not: it holds nothing yet. A process of
// another machine cannot be asked.
bool LibraryLock::isRunningQuillet(const Holder &holder)
{
    const QByteArray machineId = QSysInfo::machineUniqueId();
    const bool sameMachine = !holder.machineId.isEmpty() && !machineId.isEmpty()
        ? holder.machineId == machineId
        : holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    if (!sameMachine)
        return true;
    if (!holder.bootId.isEmpty() && holder.bootId != QSysInfo::bootUniqueId())
        return false;
    if (holder.pid == QCoreApplication::applicationPid())
        return false;
    if (::kill(pid_t(holder.pid), 0) == -1 && errno == ESRCH)
        return false;
    // The program under that number now; unknown when it cannot be read (another user's).
    const QString program =
        QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(holder.pid)).symLinkTarget()).fileName();
    return program.isEmpty() || program == QFileInfo(holder.program).fileName();
}

// Whether the file was written within StaleMs of now. A file dated at the
// epoch (QFileInfo reads it as no date at all) or far from now is not: a
// copy that lost its dates, or a date from another clock.
bool LibraryLock::isDatedNow() const
{
    const QDateTime written = QFileInfo(m_file.fileName()).lastModified();
    return written.isValid() && qAbs(written.msecsTo(QDateTime::currentDateTime())) <= StaleMs;
}

// A file that names no running Quillet, or is not dated now, was left by a
// process that ended. One dated now that names nothing readable is still
// being written by a Quillet that is starting.
bool LibraryLock::isLeftBehind() const
{
    const std::optional<Holder> named = holder();
    if (named && !isRunningQuillet(*named))
        return true;
    return !isDatedNow();
}

// Removes a lock file left behind, under the guard QLockFile's own takeover
// takes, so that two launches never remove each other's new lock.
bool LibraryLock::takeOver()
{
    QLockFile guard(guardFileName());
    if (!isLeftBehind() || !guard.tryLock(0))
        return false;
    return isLeftBehind() && m_file.removeStaleLockFile();
}

QString LibraryLock::guardFileName() const
{
    return m_file.fileName() + QStringLiteral(".rmlock");
}

bool LibraryLock::mayTryLockAt(const QString &path)
{
    return faultAt(path, false) == Fault::None && faultAt(path + QStringLiteral(".rmlock"), false) == Fault::None;
}

// Whether the lock file's place, or that of the guard a takeover locks
// (QLockFile's own included), holds what no Quillet leaves there; sets the
// fault and where it stands.
bool LibraryLock::blockedAtPlace()
{
    m_faultPath = m_file.fileName();
    m_fault = faultAt(m_faultPath, true);
    if (m_fault == Fault::None) {
        m_faultPath = guardFileName();
        m_fault = faultAt(m_faultPath, false);
    }
    return m_fault != Fault::None;
}

// What stands at path, when it is not a lock file a Quillet may hold: a
// Quillet only ever makes a regular file it can read and write. At a
// guard's place what opening could wait on for ever counts (a link may lead
// to a pipe), and a folder, which no lock ever takes nor removes (a lock
// would try it for its whole wait); a file of another user there is an old
// lock that QLockFile takes over by itself.
LibraryLock::Fault LibraryLock::faultAt(const QString &path, bool isLockFile)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0)
        return Fault::None; // gone meanwhile: the next try takes it
    if (S_ISLNK(status.st_mode))
        return Fault::Link;
    if (S_ISDIR(status.st_mode))
        return Fault::Folder;
    if (!S_ISREG(status.st_mode))
        return Fault::NotAFile;
    // As this process may open it, not as its real user may.
    if (isLockFile && ::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM))
        return Fault::Unreadable;
    return Fault::None;
}
