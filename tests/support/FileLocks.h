#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// The POSIX record locks that a process holds on a file, as the kernel lists
// them in /proc/locks. Read without opening the file: a test that opened and
// closed a descriptor of it would itself drop its process's locks.
namespace FileLocks {

struct Range
{
    qint64 start = 0;
    qint64 end = 0; // "EOF" as -1
};

// The ranges pid holds on path, in the kernel's order; none when the file is missing.
inline QList<Range> heldBy(qint64 pid, const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // "<major>:<minor>:<inode>", the device numbers in hexadecimal.
    const QByteArray file = QByteArray::number(major(status.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(status.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(status.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    QList<Range> ranges;
    // "1: POSIX  ADVISORY  READ 1234 fe:00:5678 1073741826 1073742335"; a waiter's line carries "->".
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 8 || fields.at(1) != "POSIX" || fields.at(4).toLongLong() != pid || fields.at(5) != file)
            continue;
        ranges.append({fields.at(6).toLongLong(), fields.at(7) == "EOF" ? -1 : fields.at(7).toLongLong()});
    }
    return ranges;
}

// Whether pid holds SQLite's shared lock on the database at path: the range
// its file layer locks for every reader, which a connection in write-ahead
// log mode holds for as long as it is open. A connection that closes the
// log checks for this lock before it takes the log away.
inline bool holdsSqliteSharedLock(qint64 pid, const QString &path)
{
    // SQLite's lock bytes start at 1 GiB: pending, reserved, then 510 shared bytes.
    constexpr qint64 kSharedFirst = 0x40000000 + 2;
    constexpr qint64 kSharedLast = kSharedFirst + 510 - 1;
    const QList<Range> held = heldBy(pid, path);
    return std::any_of(held.cbegin(), held.cend(), [](const Range &range) {
        return range.start <= kSharedFirst && (range.end == -1 || range.end >= kSharedLast);
    });
}

} // namespace FileLocks
