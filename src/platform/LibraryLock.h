#pragma once

#include <QLockFile>
#include <QString>

// The claim of one running Quillet on a library folder (the data root): a
// lock file in the folder itself, "Quillet.lock", held for as long as the
// process runs, so that it keeps out every other Quillet on that library
// whatever runtime folder, session or display it runs with. A lock that a
// process left behind when it ended without removing it (killed, crashed) is
// taken over: its process is gone, and the file's own lock with it.
class LibraryLock
{
public:
    enum class State {
        Held,        // this process holds the library
        InUse,       // another process holds it
        Unavailable, // the lock file cannot be made (no folder, no permission): nothing is held
    };

    // How old a lock file that names no process must be to be taken over; below the wait of acquire().
    static constexpr int StaleMs = 1000;

    explicit LibraryLock(const QString &folder);

    static QString fileName(const QString &folder);

    // Takes the library, waiting up to waitMs for a Quillet that is ending.
    State acquire(int waitMs);
    QString path() const { return m_file.fileName(); }

private:
    QLockFile m_file;
};
