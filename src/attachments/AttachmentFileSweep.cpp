/*
 * Compares the files in one folder with the paths held in an SQLite store, and unlinks old files
 * that no row names. run() turns the given moment into nanoseconds and starts the work on a pool
 * thread, where the store is read before the folder is listed. A store that is missing or
 * unreadable stops the sweep before a file is touched. runStart() works out a fitting moment from
 * the process's own start.
 */
#include "AttachmentFileSweep.h"

#include "platform/DocumentPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)

namespace {

const QString kSweptFolder = QStringLiteral("Attachments");

// The places the stored attachments name, as paths below documentsFolder;
// nullopt when the store cannot be read (then no file is taken for an orphan).
std::optional<QSet<QString>> storedAttachmentPlaces(const QString &storePath, const QString &documentsFolder)
{
    try {
        SQLite::Database store(storePath.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(store, "SELECT localPath FROM Attachment");
        QSet<QString> places;
        while (query.executeStep()) {
            const QString localPath = QString::fromStdString(query.getColumn(0).getString());
            // Must come out spelled like the cleaned path in sweepUnnamedCopies(), since the two
            // are compared as plain strings.
            places.insert(DocumentPath::lexicalPath(localPath, kSweptFolder, documentsFolder));
        }
        // An empty set is a real answer, unlike nullopt: a store without attachments lets every
        // old file go.
        return places;
    } catch (const SQLite::Exception &e) {
        qCWarning(lcAttachments).noquote()
            << "The stored attachments could not be read to find copies left behind:" << e.what();
        return std::nullopt;
    }
}

qint64 fileTimeNs(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A regular file of its own (not a link), last written and moved before the moment given.
bool isFileOfEarlierRun(const QString &path, qint64 beforeNs)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The change time also moves on a rename, which leaves the write time as it was. Both must be
    // strictly earlier, so a file stamped at the very moment stays.
    return fileTimeNs(status.st_mtim) < beforeNs && fileTimeNs(status.st_ctim) < beforeNs;
}

std::optional<int> sweepUnnamedCopies(const QString &storePath, const QString &documentsFolder, qint64 beforeNs)
{
    if (storePath.isEmpty() || !QFileInfo::exists(storePath))
        return std::nullopt;
    const std::optional<QSet<QString>> named = storedAttachmentPlaces(storePath, documentsFolder);
    if (!named)
        return std::nullopt;
    const QDir folder(QDir(documentsFolder).filePath(kSweptFolder));
    int removed = 0;
    // Without QDir::Hidden, names starting with a dot are not listed. A missing folder lists
    // nothing and gives 0.
    for (const QString &name : folder.entryList(QDir::Files | QDir::System | QDir::NoSymLinks)) {
        const QString path = QDir::cleanPath(folder.filePath(name));
        if (named->contains(path) || !isFileOfEarlierRun(path, beforeNs))
            continue;
        // A file that cannot be unlinked is not counted, and the loop goes on.
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    }
    if (removed > 0)
        qCInfo(lcAttachments) << "Removed" << removed << "attachment copies that no stored attachment names";
    return removed;
}

} // namespace

QFuture<std::optional<int>> AttachmentFileSweep::run(const QString &storePath, const QString &documentsFolder,
                                                     const QDateTime &writtenBefore)
{
    if (!writtenBefore.isValid())
        return QtFuture::makeReadyFuture(std::optional<int>());
    const qint64 beforeNs = writtenBefore.toMSecsSinceEpoch() * 1'000'000;
    return QtConcurrent::run(&sweepUnnamedCopies, storePath, documentsFolder, beforeNs);
}

QDateTime AttachmentFileSweep::runStart()
{
    // The start, in clock ticks after boot, is the 22nd field of /proc/self/stat; the program's name before
    // it is in parentheses and may hold spaces.
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    // Field 3 becomes index 0 after the name is cut off, so field 22 is index 19. The last
    // parenthesis is sought because the name may hold some itself.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 1).simplified().split(' ');
    bool isNumber = false;
    const qint64 ticks = fields.value(19).toLongLong(&isNumber);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec sinceBoot = {};
    if (!isNumber || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return {};
    // With 100 ticks a second, 5000 ticks are 50000 ms; 80 s after boot the process has run 30000
    // ms, and the result lies 31000 ms back.
    const qint64 runningMs = fileTimeNs(sinceBoot) / 1'000'000 - ticks * 1000 / perSecond;
    return QDateTime::currentDateTime().addMSecs(-runningMs - 1000);
}
