#include "RestoreMoves.h"

#include "platform/DocumentPath.h"
#include "platform/OwnedDescriptor.h"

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

// A staged file, reached from the staging folder one name at a time without
// following a link: its folder's descriptor, its own name there, and the file
// itself, open.
struct StagedFile
{
    OwnedDescriptor folder;
    QByteArray name;
    OwnedDescriptor file;
    struct stat status = {};
};

// The staged file at relative (checked to stay in the staging folder) when
// every part of the way is a real folder and the file a regular one; none
// when anything on the way is missing or is a link (then *isLink is set).
std::optional<StagedFile> openStagedFile(const StagingFolder &staging, const QString &relative, bool *isLink)
{
    QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString name = parts.takeLast();
    StagedFile staged{OwnedDescriptor::openFolderBelow(staging.descriptor(), parts, false, isLink),
                      QFile::encodeName(name), OwnedDescriptor()};
    if (!staged.folder.isValid())
        return std::nullopt;
    *isLink = OwnedDescriptor::isLinkIn(staged.folder.get(), staged.name);
    staged.file = OwnedDescriptor(
        ::openat(staged.folder.get(), staged.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!staged.file.isValid() || ::fstat(staged.file.get(), &staged.status) != 0 || !S_ISREG(staged.status.st_mode))
        return std::nullopt;
    return staged;
}

// Whether the staged file is the one the restore made there, and its only name.
bool isMadeByRestore(const StagedFile &staged, const std::optional<StagingFolder::Identity> &made)
{
    return made && StagingFolder::Identity::of(staged.status) == *made && staged.status.st_nlink == 1;
}

// A file's place below the documents folder: its folder, open (made when
// missing, if create is set) without following a link, and its name there.
struct Place
{
    OwnedDescriptor folder;
    QByteArray name;
};

Place placeOf(int documents, const QString &localPath, bool create)
{
    QStringList parts = QDir::cleanPath(localPath).split(u'/', Qt::SkipEmptyParts);
    const QString name = parts.takeLast();
    return {OwnedDescriptor::openFolderBelow(documents, parts, create), QFile::encodeName(name)};
}

// Copies the open regular file from into a new file name in the folder at, synced; false when any step fails.
bool copyOpenFile(int from, int at, const QByteArray &name)
{
    OwnedDescriptor to(::openat(at, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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

// Renames the staged file over its place, which is replaced at once; on
// another disk a copy beside the place is renamed over it. The staged file
// stays when neither works. Nothing here follows a link or changes a file
// through a name: the rename moves names, the copy reads the file already
// open, and what the rename brought is checked to be that file (else its name
// goes again: the file came there in the staged file's place meanwhile).
enum class Moved { Done, Failed, Foreign };

Moved moveInto(const StagedFile &staged, const Place &place)
{
    const int at = place.folder.get();
    if (::renameat(staged.folder.get(), staged.name.constData(), at, place.name.constData()) == 0) {
        struct stat moved = {};
        if (::fstatat(at, place.name.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0
            && StagingFolder::Identity::of(moved) == StagingFolder::Identity::of(staged.status))
            return Moved::Done;
        ::unlinkat(at, place.name.constData(), 0);
        return Moved::Foreign;
    }
    if (errno != EXDEV)
        return Moved::Failed;
    const QByteArray copy = place.name + ".restoring";
    ::unlinkat(at, copy.constData(), 0);
    if (::lseek(staged.file.get(), 0, SEEK_SET) != 0 || !copyOpenFile(staged.file.get(), at, copy)
        || ::renameat(at, copy.constData(), at, place.name.constData()) != 0) {
        ::unlinkat(at, copy.constData(), 0);
        return Moved::Failed;
    }
    ::unlinkat(staged.folder.get(), staged.name.constData(), 0);
    return Moved::Done;
}

// Removes a replaced file at its place when it is a regular file itself, not a link.
void removePlainFile(const Place &place)
{
    struct stat status = {};
    if (place.folder.isValid()
        && ::fstatat(place.folder.get(), place.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(status.st_mode))
        ::unlinkat(place.folder.get(), place.name.constData(), 0);
}

// A name the journal gives inside the staging folder; empty when it would lead out.
QString stagedPath(const QString &stagingFolder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.split(u'/').contains(u".."_s))
        return {};
    return QDir(stagingFolder).filePath(name);
}

QJsonValue identityJson(const std::optional<StagingFolder::Identity> &identity)
{
    if (!identity)
        return QJsonValue();
    return QJsonObject{{u"device"_s, QString::number(identity->device)},
                       {u"inode"_s, QString::number(identity->inode)}};
}

std::optional<StagingFolder::Identity> identityFromJson(const QJsonValue &value)
{
    bool deviceRead = false;
    bool inodeRead = false;
    const StagingFolder::Identity identity{value[u"device"_s].toString().toULongLong(&deviceRead),
                                           value[u"inode"_s].toString().toULongLong(&inodeRead)};
    return deviceRead && inodeRead ? std::optional(identity) : std::nullopt;
}

// The file a move takes: as the journal recorded it, or as the staging folder made it.
std::optional<StagingFolder::Identity> madeIdentity(const RestoreMoves::Move &move, const StagingFolder &staging)
{
    return move.identity ? move.identity : staging.identityOf(QDir(staging.path()).relativeFilePath(move.staged));
}

} // namespace

const QString RestoreMoves::kJournalName = u"moves.json"_s;

void RestoreMoves::setInterruption(Interruption stop)
{
    interruption() = std::move(stop);
}

bool RestoreMoves::write(const StagingFolder &staging, QString *error) const
{
    QJsonArray movesJson;
    for (const Move &move : moves) {
        movesJson.append(QJsonObject{{u"staged"_s, QDir(staging.path()).relativeFilePath(move.staged)},
                                     {u"folder"_s, move.folder},
                                     {u"localPath"_s, move.localPath},
                                     {u"made"_s, identityJson(madeIdentity(move, staging))}});
    }
    QJsonArray removalsJson;
    for (const Removal &removal : removals)
        removalsJson.append(QJsonObject{{u"folder"_s, removal.folder}, {u"localPath"_s, removal.localPath}});
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{u"moves"_s, movesJson}, {u"removals"_s, removalsJson}}).toJson();
    return staging.save(kJournalName, bytes, error);
}

std::optional<RestoreMoves> RestoreMoves::read(const StagingFolder &staging)
{
    // A journal is never read through a link.
    const std::optional<QByteArray> bytes = staging.read(kJournalName);
    const QJsonObject journal = bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
    if (journal.isEmpty())
        return std::nullopt;
    RestoreMoves read;
    for (const QJsonValue &value : journal.value(u"moves"_s).toArray()) {
        const QJsonObject o = value.toObject();
        const QString staged = stagedPath(staging.path(), o.value(u"staged"_s).toString());
        if (!staged.isEmpty())
            read.moves.append({staged, o.value(u"folder"_s).toString(), o.value(u"localPath"_s).toString(),
                               identityFromJson(o.value(u"made"_s))});
    }
    for (const QJsonValue &value : journal.value(u"removals"_s).toArray()) {
        const QJsonObject o = value.toObject();
        read.removals.append({o.value(u"folder"_s).toString(), o.value(u"localPath"_s).toString()});
    }
    return read;
}

QStringList RestoreMoves::carryOut(const QString &documentsFolder, const StagingFolder &staging) const
{
    return carryOut(documentsFolder, staging, nullptr);
}

QStringList RestoreMoves::finish(const QString &documentsFolder, const QSet<QString> &referenced,
                                 const StagingFolder &staging) const
{
    return carryOut(documentsFolder, staging, &referenced);
}

QStringList RestoreMoves::carryOut(const QString &documentsFolder, const StagingFolder &staging,
                                   const QSet<QString> *referenced) const
{
    QStringList refused;
    const Interruption stop = referenced ? Interruption() : interruption();
    const OwnedDescriptor documents = OwnedDescriptor::openFolder(QFile::encodeName(documentsFolder));
    for (int i = 0; i < moves.size(); ++i) {
        if (stop && stop(i))
            return refused;
        const Move &move = moves[i];
        const QString target = DocumentPath::resolve(move.localPath, move.folder, documentsFolder);
        if (target.isEmpty() || (referenced && !referenced->contains(target)))
            continue;
        bool isLink = !staging.isInPlace();
        const std::optional<StagedFile> staged = isLink
            ? std::nullopt
            : openStagedFile(staging, QDir(staging.path()).relativeFilePath(move.staged), &isLink);
        if (staged && !isLink) {
            const Place place = placeOf(documents.get(), move.localPath, true);
            isLink = !isMadeByRestore(*staged, madeIdentity(move, staging)) || !place.folder.isValid()
                || moveInto(*staged, place) == Moved::Foreign;
        }
        if (isLink) {
            qCWarning(lcRestoreMoves).noquote()
                << "A restore refused a link or a file it did not make in its staging folder:" << move.staged;
            refused.append(move.staged);
        }
    }
    if (stop && stop(int(moves.size())))
        return refused;
    for (const Removal &removal : removals) {
        const QString path = DocumentPath::resolve(removal.localPath, removal.folder, documentsFolder);
        if (!path.isEmpty() && (!referenced || !referenced->contains(path)))
            removePlainFile(placeOf(documents.get(), removal.localPath, false));
    }
    return refused;
}
