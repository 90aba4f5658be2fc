/*
 * Keeps a restore's temporary files in a private folder that is addressed through one open
 * descriptor. make() and open() both end in the constructor, which records the folder's device and
 * inode; isInPlace() compares these with what stands at the path now. Adding, saving and removing
 * begin with that check, while read() relies on the descriptor alone. The identities addFile()
 * notes live only in memory, so a folder reopened with open() knows none, and RestoreMoves takes
 * them from its journal instead.
 */
#include "StagingFolder.h"

#include "BackupReader.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QUuid>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    // Reads errno, so it has to run before any cleanup call that could overwrite it; save()
    // therefore sets the error first and unlinks afterwards.
    return qt_error_string(errno);
}

bool writeWhole(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno != EINTR)
            return false;
        // write() may take fewer bytes than offered: of 10 bytes with 4 taken, the next round
        // offers the remaining 6. An interrupted call returns -1, which adds 0 here, so the same
        // range is tried again.
        done += qMax(ssize_t(0), put);
    }
    return true;
}

// Removes everything in the folder at, one name at a time, following no link.
void emptyFolderAt(int at)
{
    QList<QByteArray> names;
    // closedir() closes the descriptor its listing was made from, so the listing gets a duplicate
    // and the caller's descriptor stays usable for the removals below. Both share one read
    // position, hence the rewind.
    if (DIR *listing = ::fdopendir(::fcntl(at, F_DUPFD_CLOEXEC, 0))) {
        ::rewinddir(listing);
        // Names are gathered before anything is deleted, so that removals cannot disturb the
        // running listing.
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(listing);
    }
    for (const QByteArray &name : std::as_const(names)) {
        struct stat status = {};
        if (::fstatat(at, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            // Should the folder be swapped for a link after the fstatat(), O_NOFOLLOW makes this
            // open fail and nothing behind the link is emptied. AT_REMOVEDIR then refuses a link
            // as well as a folder that still has entries.
            const OwnedDescriptor inner =
                OwnedDescriptor(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (inner.isValid())
                emptyFolderAt(inner.get());
            ::unlinkat(at, name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(at, name.constData(), 0);
        }
    }
}

} // namespace

StagingFolder::Identity StagingFolder::Identity::of(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

StagingFolder::StagingFolder(QString path, OwnedDescriptor folder)
    : m_path(std::move(path)), m_folder(std::move(folder))
{
    struct stat status = {};
    if (::fstat(m_folder.get(), &status) == 0)
        m_identity = Identity::of(status);
}

std::shared_ptr<StagingFolder> StagingFolder::make(const QString &documents)
{
    if (!AppPaths::ensurePrivateFolder(documents))
        return nullptr;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The name is the prefix plus 12 hexadecimal digits. mkdir() fails when anything, even a
        // link, already has that name, so a folder is never reused; each failure draws a new name,
        // up to eight times.
        const QString name = BackupReader::kStagingPrefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString path = documents + u'/' + name;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return open(path);
    }
    return nullptr;
}

std::shared_ptr<StagingFolder> StagingFolder::open(const QString &path)
{
    OwnedDescriptor folder = OwnedDescriptor::openFolder(QFile::encodeName(path));
    if (!folder.isValid())
        return nullptr;
    return std::shared_ptr<StagingFolder>(new StagingFolder(path, std::move(folder)));
}

bool StagingFolder::isInPlace() const
{
    struct stat status = {};
    // lstat() reports a link as the link itself, so a link at the path fails the folder test even
    // when it leads to this same folder.
    return ::lstat(QFile::encodeName(m_path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && Identity::of(status) == m_identity;
}

bool StagingFolder::addFile(const QString &name, const QByteArray &bytes, QString *error)
{
    if (!isInPlace()) {
        *error = qt_error_string(ENOENT);
        return false;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // O_EXCL refuses a name that exists already, so the identity recorded below belongs to a file
    // created by this call.
    const OwnedDescriptor file(
        ::openat(m_folder.get(), encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat status = {};
    if (!file.isValid() || !writeWhole(file.get(), bytes) || ::fstat(file.get(), &status) != 0) {
        *error = systemError();
        return false;
    }
    // Taken from the open descriptor, not by looking the name up again, so it describes the file
    // the bytes went into.
    m_made.insert(name, Identity::of(status));
    return true;
}

std::optional<StagingFolder::Identity> StagingFolder::identityOf(const QString &name) const
{
    const auto made = m_made.constFind(name);
    return made == m_made.cend() ? std::nullopt : std::optional(*made);
}

bool StagingFolder::save(const QString &name, const QByteArray &bytes, QString *error) const
{
    if (!isInPlace()) {
        *error = qt_error_string(ENOENT);
        return false;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // The bytes go to a second name first, "moves.json.new" for "moves.json", so a reader finds
    // either the earlier content or the new one, never half of it. A leftover from an interrupted
    // save is unlinked, since O_EXCL would refuse it.
    const QByteArray partial = encoded + ".new";
    ::unlinkat(m_folder.get(), partial.constData(), 0);
    const OwnedDescriptor file(
        ::openat(m_folder.get(), partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The order matters: the content is synced before the rename gives it the final name, and the
    // folder is synced afterwards so that the rename itself lasts.
    if (!file.isValid() || !writeWhole(file.get(), bytes) || ::fsync(file.get()) != 0
        || ::renameat(m_folder.get(), partial.constData(), m_folder.get(), encoded.constData()) != 0
        || ::fsync(m_folder.get()) != 0) {
        *error = systemError();
        ::unlinkat(m_folder.get(), partial.constData(), 0);
        return false;
    }
    return true;
}

std::optional<QByteArray> StagingFolder::read(const QString &name) const
{
    // O_NONBLOCK keeps the open from waiting when a named pipe stands there; the regular file test
    // then turns it away.
    const int fd =
        ::openat(m_folder.get(), QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status = {};
    QFile file;
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

void StagingFolder::remove()
{
    if (!isInPlace())
        return;
    emptyFolderAt(m_folder.get());
    // Only an empty folder goes by its name: should another have come to its place meanwhile, it stays.
    ::rmdir(QFile::encodeName(m_path).constData());
}
