#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace SQLite {
class Database;
}

// The one-time rebuild of a store made before it gave back the pages of
// deleted records (auto_vacuum NONE) into one that does (INCREMENTAL). It is
// a VACUUM, one transaction: SQLite copies the used pages into a temporary
// file of its own, then writes them into the store's write-ahead log, then
// the log is copied into the file, which shrinks. Cut short (no room left,
// the process killed, the power gone) it leaves the store as it was. It needs
// about the used bytes free twice: in SQLite's temporary folder and beside
// the store (both on one disk when they share it); a disk that lacks them
// leaves the rebuild for a later start.
class StoreRebuild
{
public:
    enum class Verdict {
        NotNeeded,   // the store gives its pages back already, or holds less than FreeBytesKept of free ones
        Due,         // to be run now
        ShortOfRoom, // a disk lacks the room it needs: the store stays as it is, for a later start
    };

    // Free pages up to this many bytes are not worth a rebuild.
    static constexpr qint64 FreeBytesKept = qint64(1) << 20;
    // Used pages from this many bytes on take noticeable time to copy (about
    // half a second on a quiet machine; 66 MB took 0.7 s).
    static constexpr qint64 NoticeableBytes = qint64(48) << 20;

    // The free bytes of the disk that holds a folder (QStorageInfo by default).
    using RoomProbe = std::function<qint64(const QString &folder)>;
    // Tests make a disk seem larger (or smaller) than it is; empty restores QStorageInfo.
    static void setRoomProbe(RoomProbe probe);

    // Measures the store at path through db, its open connection: its pages,
    // and the room on the disks the rebuild writes to.
    static StoreRebuild plan(SQLite::Database &db, const QString &path);
    // Runs the rebuild through db, on any one thread, while no other
    // connection of this process has the file open; a store that fails its
    // quick check is left alone. Whether the store was rebuilt; otherwise it
    // is as it was and its log empty again.
    static bool run(SQLite::Database &db) noexcept;

    Verdict verdict() const { return m_verdict; }
    qint64 usedBytes() const { return m_usedBytes; }
    qint64 freeBytes() const { return m_freeBytes; }
    // On the disk that lacks room most (ShortOfRoom), or the store's.
    qint64 roomNeeded() const { return m_roomNeeded; }
    qint64 roomAvailable() const { return m_roomAvailable; }
    QString folderShortOfRoom() const { return m_folderShortOfRoom; }
    bool isNoticeable() const { return m_verdict == Verdict::Due && m_usedBytes >= NoticeableBytes; }

    // The folder where SQLite puts its temporary files (as SQLite looks for it on Unix).
    static QString temporaryFolder();

private:
    void weighRoom(const QString &storeFolder);

    Verdict m_verdict = Verdict::NotNeeded;
    qint64 m_usedBytes = 0;
    qint64 m_freeBytes = 0;
    qint64 m_roomNeeded = 0;
    qint64 m_roomAvailable = 0;
    QString m_folderShortOfRoom;
};
