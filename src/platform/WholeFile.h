#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>

// A file the user asked for (an export, a backup, a saved picture), written
// whole or not at all. The bytes go to a new file beside the target; commit()
// syncs it to the disk, closes it and renames it over the target, checking
// each step, so a full disk, a folder without permission or a read-only
// place leaves the target as it was, removes the new file and says why.
// Every write is checked for its full length: a short write is a failure,
// never a shorter file. An existing target that the user may not write is
// left as it is and told read-only, as any save on the desktop does. An
// existing target that may be written, in a folder that may not, cannot
// have a file beside it: it is written in place. The bytes then wait in a
// nameless file in the temporary folder; commit() reserves the target's new
// length on its disk (a disk without room leaves it exactly as it was), then
// writes it over and cuts it to length, each step checked. A failure after
// the reservation (a failing disk) says why but cannot bring the earlier
// bytes back.
class WholeFile : public QIODevice
{
public:
    // Permissions of a new target, before the user's umask (an existing one
    // keeps its own, never wider than these); backups pass owner-only.
    static constexpr QFileDevice::Permissions DefaultPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

    explicit WholeFile(const QString &path, QFileDevice::Permissions permissions = DefaultPermissions,
                       QObject *parent = nullptr);
    ~WholeFile() override; // an uncommitted write is cancelled

    // Opens the new file beside the target; only WriteOnly is taken.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // Moves the written file into place; false (with the reason) when any
    // step fails, after which the target is as it was (written in place:
    // unless the failure came after its room was reserved).
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

    QString fileName() const { return m_path; }
    // The system's error number of the first failure, 0 when none.
    int systemError() const { return m_errno; }
    // The reason of the first failure in the interface's language; never
    // empty after a failure.
    QString reason() const;
    // Whether the target is written in place (its folder takes no new file).
    bool writesInPlace() const { return m_inPlace; }

    // Writes bytes to path whole or not at all; on failure *reason says why.
    static bool save(const QString &path, QByteArrayView bytes, QString *reason = nullptr,
                     QFileDevice::Permissions permissions = DefaultPermissions);
    // Removes the new files that writers ended before their commit (a killed
    // process) left beside targets in folder; one a live writer holds stays.
    static void removeLeftovers(const QString &folder);
    // The text the interface shows for a system error number: the disk is
    // full, no permission, a read-only place, a missing folder and a few
    // more; anything else by the error's symbolic name ("EXDEV"), which reads
    // the same in every language.
    static QString reasonText(int systemError);

    // The calls that put a file's bytes on the disk and close it. Tests put
    // failing ones here to see a failed flush or close handled as a failing
    // disk would make it; null puts the system's back.
    using FileCall = int (*)(int fd);
    static void replaceFinishingCalls(FileCall sync, FileCall close);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int systemError);
    bool failReadOnlyFile();
    void removeAside();
    int openAside(const QByteArray &target); // 0, or the system's error number
    bool finishInPlace();
    // Claims the room of the whole new length on the target's disk: 0, or
    // the system's error number with the target as it was.
    int reserveInPlace();

    QString m_path;
    QFileDevice::Permissions m_permissions;
    QByteArray m_aside; // the new file's path, empty while there is none
    int m_fd = -1;
    int m_staged = -1; // written in place: the nameless file holding the new bytes
    int m_errno = 0;
    bool m_readOnlyFile = false; // the failure: the target may not be written
    bool m_inPlace = false;
    qint64 m_written = 0;
};
