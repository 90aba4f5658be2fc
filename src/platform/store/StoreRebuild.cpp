#include "StoreRebuild.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStorageInfo>
#include <SQLiteCpp/Database.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

constexpr int kAutoVacuumNone = 0;
// Besides the pages themselves: the log's frame headers, the rest of the
// system's own writes meanwhile.
constexpr qint64 kRoomMarginBytes = qint64(8) << 20;

StoreRebuild::RoomProbe &roomProbe()
{
    static StoreRebuild::RoomProbe probe;
    return probe;
}

qint64 roomIn(const QString &folder)
{
    if (roomProbe())
        return roomProbe()(folder);
    const QStorageInfo disk(folder);
    return disk.isValid() ? disk.bytesAvailable() : 0;
}

bool onOneDisk(const QString &a, const QString &b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

} // namespace

void StoreRebuild::setRoomProbe(RoomProbe probe)
{
    roomProbe() = std::move(probe);
}

StoreRebuild StoreRebuild::plan(SQLite::Database &db, const QString &path)
{
    StoreRebuild rebuild;
    if (path.isEmpty() || db.execAndGet("PRAGMA auto_vacuum").getInt() != kAutoVacuumNone)
        return rebuild;
    const qint64 pageSize = db.execAndGet("PRAGMA page_size").getInt64();
    const qint64 pages = db.execAndGet("PRAGMA page_count").getInt64();
    const qint64 freePages = db.execAndGet("PRAGMA freelist_count").getInt64();
    rebuild.m_freeBytes = freePages * pageSize;
    rebuild.m_usedBytes = (pages - freePages) * pageSize;
    if (rebuild.m_freeBytes < FreeBytesKept)
        return rebuild;
    rebuild.m_verdict = Verdict::Due;
    rebuild.weighRoom(QFileInfo(path).absolutePath());
    return rebuild;
}

// The log beside the store takes the used pages, and so does SQLite's
// temporary copy, on the same disk or on its own.
void StoreRebuild::weighRoom(const QString &storeFolder)
{
    const qint64 copy = m_usedBytes + m_usedBytes / 20 + kRoomMarginBytes;
    const QString temporary = temporaryFolder();
    const bool shared = onOneDisk(storeFolder, temporary);
    const QList<std::pair<QString, qint64>> needs = shared
        ? QList<std::pair<QString, qint64>>{{storeFolder, 2 * copy}}
        : QList<std::pair<QString, qint64>>{{storeFolder, copy}, {temporary, copy}};
    m_roomNeeded = needs.constFirst().second;
    m_roomAvailable = roomIn(storeFolder);
    for (const auto &[folder, needed] : needs) {
        const qint64 available = roomIn(folder);
        if (available >= needed)
            continue;
        m_verdict = Verdict::ShortOfRoom;
        m_roomNeeded = needed;
        m_roomAvailable = available;
        m_folderShortOfRoom = folder;
        return;
    }
}

bool StoreRebuild::run(SQLite::Database &db) noexcept
{
    bool rebuilt = false;
    try {
        if (db.execAndGet("PRAGMA quick_check(1)").getString() != "ok")
            return false;
        db.exec("PRAGMA auto_vacuum=INCREMENTAL");
        db.exec("VACUUM");
        rebuilt = true;
    } catch (const SQLite::Exception &e) {
        // It stays as it was: its free pages are used again by later saves.
        qCWarning(lcStore).noquote() << "💾 [Store] The store could not be rebuilt to give back free space:" << e.what();
    }
    // The rebuilt file went through the log, which goes back into the file now;
    // a rebuild cut short leaves only pages no one reads in it, and its room is given back.
    try {
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const SQLite::Exception &e) {
        qCWarning(lcStore).noquote() << "💾 [Store] The write-ahead log could not be emptied:" << e.what();
    }
    return rebuilt;
}

// SQLITE_TMPDIR, TMPDIR, then the first of /var/tmp, /usr/tmp, /tmp that can
// be written to, else the working folder: the order of SQLite's Unix layer.
QString StoreRebuild::temporaryFolder()
{
    QStringList candidates;
    for (const char *variable : {"SQLITE_TMPDIR", "TMPDIR"}) {
        if (qEnvironmentVariableIsSet(variable))
            candidates.append(qEnvironmentVariable(variable));
    }
    candidates << QStringLiteral("/var/tmp") << QStringLiteral("/usr/tmp") << QStringLiteral("/tmp");
    for (const QString &folder : std::as_const(candidates)) {
        const QByteArray name = QFile::encodeName(folder);
        struct stat info
        {
        };
        if (::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode)
            && ::access(name.constData(), W_OK | X_OK) == 0)
            return folder;
    }
    return QDir::currentPath();
}
