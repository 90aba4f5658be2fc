#pragma once

#include <QLockFile>
#include <QString>
#include <optional>

// The claim of one running Quillet on a library folder (the data root): a
// lock file in the folder itself, "Quillet.lock", held for as long as the
// process runs, so that it keeps out every other Quillet on that library
// whatever runtime folder, session or display it runs with. A lock file that
// a process left behind when it ended without removing it (killed, crashed,
// or copied in with a backup) is taken over: its process is gone, and the
// file's own lock with it.
class LibraryLock
{
public:
    enum class State {
        Held,        // this process holds the library
        InUse,       // another process holds it
        Unavailable, // the lock file cannot be made (no folder, no permission): nothing is held
        Blocked,     // something at the lock file's place can be neither locked nor removed: see fault()
    };

    // What stands at the lock file's place, or at its guard's, when the state is Blocked.
    enum class Fault {
        None,
        Folder,     // a folder
        Link,       // a link (whatever it leads to, or to nothing)
        Unreadable, // a file this user may not read or write
        NotAFile,   // a pipe, a socket, a device
    };
    // Where the fault stands.
    enum class Place {
        LockFile, // the lock file itself
        Guard,    // the guard beside it ("Quillet.lock.rmlock") that taking over a lock left behind locks
    };

    // How old a lock file must be to be taken over when it names a running
    // Quillet or nothing readable; below the wait of acquire().
    static constexpr int StaleMs = 1000;

    explicit LibraryLock(const QString &folder);

    static QString fileName(const QString &folder);
    // Whether a QLockFile at path may be tried without waiting for ever, or
    // for its whole wait: no pipe, socket, device, link or folder stands at
    // its place or at its guard's.
    static bool mayTryLockAt(const QString &path);

    // Takes the library, waiting up to waitMs for a Quillet that is ending.
    State acquire(int waitMs);
    QString path() const { return m_file.fileName(); }
    Fault fault() const { return m_fault; }
    // Where the fault stands: the lock file, or the guard beside it that a takeover locks ("Quillet.lock.rmlock").
    QString faultPath() const { return m_faultPath; }
    Place faultPlace() const { return m_faultPath == guardFileName() ? Place::Guard : Place::LockFile; }

private:
    // What the lock file says of the process that wrote it.
    struct Holder
    {
        qint64 pid = 0;
        QString program;
        QString host;
        QByteArray machineId;
        QByteArray bootId;
    };

    std::optional<Holder> holder() const;
    static bool isRunningQuillet(const Holder &holder);
    bool isDatedNow() const;
    bool isLeftBehind() const;
    bool takeOver();
    QString guardFileName() const;
    bool blockedAtPlace();
    static Fault faultAt(const QString &path, bool isLockFile);

    QLockFile m_file;
    Fault m_fault = Fault::None;
    QString m_faultPath;
};
