#include "RestoreMoves.h"

#include "platform/DocumentPath.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRestoreMoves, "quillet.backup")

namespace {

RestoreMoves::Interruption &interruption()
{
    static RestoreMoves::Interruption stop;
    return stop;
}

// A descriptor closed when it goes out of scope.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int fd = -1) : m_fd(fd) {}
    OwnedDescriptor(OwnedDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OwnedDescriptor &operator=(OwnedDescriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~OwnedDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Whether name in the folder at is a link itself.
bool isLinkInFolder(int at, const QByteArray &name)
{
    struct stat status = {};
    return ::fstatat(at, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// A staged file, reached from the staging folder one name at a time without
// following a link: its folder's descriptor and its own name there.
struct StagedFile
{
    OwnedDescriptor folder;
    QByteArray name;
};

// The staged file at relative (checked to stay in the staging folder) when
// every part of the way is a real folder and the file a regular one; none
// when anything on the way is missing or is a link (then *isLink is set).
std::optional<StagedFile> openStagedFile(const QString &stagingFolder, const QString &relative, bool *isLink)
{
    const QByteArray staging = QFile::encodeName(stagingFolder);
    StagedFile staged{OwnedDescriptor(::open(staging.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
                      {}};
    *isLink = !staged.folder.isValid() && isLinkInFolder(AT_FDCWD, staging);
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; staged.folder.isValid() && i + 1 < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts.at(i));
        OwnedDescriptor next(
            ::openat(staged.folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        *isLink = !next.isValid() && isLinkInFolder(staged.folder.get(), name);
        staged.folder = std::move(next);
    }
    if (!staged.folder.isValid() || parts.isEmpty())
        return std::nullopt;
    staged.name = QFile::encodeName(parts.last());
    struct stat status = {};
    if (::fstatat(staged.folder.get(), staged.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    *isLink = S_ISLNK(status.st_mode);
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return staged;
}

// Copies the open regular file from into a new file at path, synced; false when any step fails.
bool copyOpenFile(int from, const QByteArray &path)
{
    OwnedDescriptor to(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!to.isValid())
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(from, block.data(), size_t(block.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return ::fsync(to.get()) == 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to.get(), block.constData() + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            done += qMax(ssize_t(0), put);
        }
    }
}

// Renames the staged file over target, which is replaced at once; on another
// disk a copy beside the target is renamed over it. The staged file stays
// when neither works. Nothing here follows a link: the staged file was
// reached without one, a rename moves names, and the copy reads the file
// already open.
void moveInto(const StagedFile &staged, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QByteArray to = QFile::encodeName(target);
    if (::renameat(staged.folder.get(), staged.name.constData(), AT_FDCWD, to.constData()) != 0) {
        const QByteArray copy = to + ".restoring";
        ::unlink(copy.constData());
        OwnedDescriptor from(::openat(staged.folder.get(), staged.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!from.isValid() || !copyOpenFile(from.get(), copy) || ::rename(copy.constData(), to.constData()) != 0) {
            ::unlink(copy.constData());
            return;
        }
        ::unlinkat(staged.folder.get(), staged.name.constData(), 0);
    }
    OwnedDescriptor moved(::open(to.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (moved.isValid())
        ::fchmod(moved.get(), 0600);
}

// Whether path names a regular file itself, not a link.
bool isPlainFileItself(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// A name the journal gives inside the staging folder; empty when it would lead out.
QString stagedPath(const QString &stagingFolder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.split(u'/').contains(u".."_s))
        return {};
    return QDir(stagingFolder).filePath(name);
}

} // namespace

const QString RestoreMoves::kJournalName = u"moves.json"_s;

void RestoreMoves::setInterruption(Interruption stop)
{
    interruption() = std::move(stop);
}

bool RestoreMoves::write(const QString &stagingFolder, QString *error) const
{
    QJsonArray movesJson;
    for (const Move &move : moves) {
        movesJson.append(QJsonObject{{u"staged"_s, QDir(stagingFolder).relativeFilePath(move.staged)},
                                     {u"folder"_s, move.folder},
                                     {u"localPath"_s, move.localPath}});
    }
    QJsonArray removalsJson;
    for (const Removal &removal : removals)
        removalsJson.append(QJsonObject{{u"folder"_s, removal.folder}, {u"localPath"_s, removal.localPath}});
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{u"moves"_s, movesJson}, {u"removals"_s, removalsJson}}).toJson();
    return WholeFile::save(QDir(stagingFolder).filePath(kJournalName), bytes, error,
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<RestoreMoves> RestoreMoves::read(const QString &stagingFolder)
{
    // A journal is never read through a link.
    const int fd = ::open(QFile::encodeName(QDir(stagingFolder).filePath(kJournalName)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    const QJsonObject journal = QJsonDocument::fromJson(file.readAll()).object();
    if (journal.isEmpty())
        return std::nullopt;
    RestoreMoves read;
    for (const QJsonValue &value : journal.value(u"moves"_s).toArray()) {
        const QJsonObject o = value.toObject();
        const QString staged = stagedPath(stagingFolder, o.value(u"staged"_s).toString());
        if (!staged.isEmpty())
            read.moves.append(
                {staged, o.value(u"folder"_s).toString(), o.value(u"localPath"_s).toString(), stagingFolder});
    }
    for (const QJsonValue &value : journal.value(u"removals"_s).toArray()) {
        const QJsonObject o = value.toObject();
        read.removals.append({o.value(u"folder"_s).toString(), o.value(u"localPath"_s).toString()});
    }
    return read;
}

QStringList RestoreMoves::carryOut(const QString &documentsFolder) const
{
    return carryOut(documentsFolder, nullptr);
}

QStringList RestoreMoves::finish(const QString &documentsFolder, const QSet<QString> &referenced) const
{
    return carryOut(documentsFolder, &referenced);
}

QStringList RestoreMoves::carryOut(const QString &documentsFolder, const QSet<QString> *referenced) const
{
    QStringList refused;
    const Interruption stop = referenced ? Interruption() : interruption();
    for (int i = 0; i < moves.size(); ++i) {
        if (stop && stop(i))
            return refused;
        const Move &move = moves[i];
        const QString target = DocumentPath::resolve(move.localPath, move.folder, documentsFolder);
        if (target.isEmpty() || (referenced && !referenced->contains(target)))
            continue;
        const QString stagingFolder =
            move.stagingFolder.isEmpty() ? QFileInfo(move.staged).absolutePath() : move.stagingFolder;
        bool isLink = false;
        const std::optional<StagedFile> staged =
            openStagedFile(stagingFolder, QDir(stagingFolder).relativeFilePath(move.staged), &isLink);
        if (isLink) {
            qCWarning(lcRestoreMoves).noquote()
                << "A restore refused a link in its staging folder instead of a file:" << move.staged;
            refused.append(move.staged);
        }
        if (staged)
            moveInto(*staged, target);
    }
    if (stop && stop(int(moves.size())))
        return refused;
    for (const Removal &removal : removals) {
        const QString path = DocumentPath::resolve(removal.localPath, removal.folder, documentsFolder);
        if (!path.isEmpty() && (!referenced || !referenced->contains(path)) && isPlainFileItself(path))
            ::unlink(QFile::encodeName(path).constData());
    }
    return refused;
}
