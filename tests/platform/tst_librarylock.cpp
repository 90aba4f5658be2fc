#include "PipeWatch.h"
#include "platform/LibraryLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Puts a pipe or a socket at the lock file's place.
bool makeSpecialFile(const QString &path, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"pipe")
        return ::mkfifo(name.constData(), 0600) == 0;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    if (socket >= 0)
        ::close(socket); // the socket file stays behind, as one a process that ended leaves
    return bound;
}

// A lock file as a Quillet that ended a day ago left it, naming a process that is gone.
bool leaveLockFileBehind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("2147483646\nquillet\n") < 0)
        return false;
    file.close();
    const timespec dayAgo{::time(nullptr) - 24 * 3600, 0};
    const timespec times[2]{dayAgo, dayAgo};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

mode_t typeAt(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

} // namespace

class TestLibraryLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A pipe, a socket or a device at the lock file's place, or at that of the guard a takeover of a lock
    // file left behind locks, is known for what it is before anything opens it: opening a pipe waits for a
    // writer that never comes, and the start with it.
    void aSpecialFileIsRefusedWithoutOpeningIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<mode_t>("type");
        QTest::addColumn<bool>("atTheGuard");
        QTest::newRow("pipe") << QStringLiteral("pipe") << mode_t(S_IFIFO) << false;
        QTest::newRow("socket") << QStringLiteral("socket") << mode_t(S_IFSOCK) << false;
        QTest::newRow("pipe at the takeover's guard") << QStringLiteral("pipe") << mode_t(S_IFIFO) << true;
    }
    void aSpecialFileIsRefusedWithoutOpeningIt()
    {
        QFETCH(QString, kind);
        QFETCH(mode_t, type);
        QFETCH(bool, atTheGuard);
        QTemporaryDir dir;
        const QString lockFile = LibraryLock::fileName(dir.path());
        const QString lockPath = atTheGuard ? lockFile + QStringLiteral(".rmlock") : lockFile;
        if (atTheGuard) // a lock file left behind by a process that ended long ago: one to take over
            QVERIFY(leaveLockFileBehind(lockFile));
        QVERIFY(makeSpecialFile(lockPath, kind));

        LibraryLock lock(dir.path());
        std::optional<LibraryLock::State> state;
        std::atomic<bool> done = false;
        std::thread taking([&] {
            state = lock.acquire(2000);
            done = true;
        });
        PipeWatch watch(lockPath);
        watch.until([&done] { return done.load(); });
        taking.join();

        QVERIFY2(!watch.wasOpened(), "the lock opened the pipe");
        QCOMPARE(state, LibraryLock::State::Blocked);
        QCOMPARE(lock.fault(), LibraryLock::Fault::NotAFile);
        QCOMPARE(lock.faultPath(), lockPath);
        QCOMPARE(typeAt(lockPath), type);
    }

    // A folder beside a lock file left behind, at the place of the guard that taking it over locks, can be
    // neither locked nor removed: it is told as what stands in the way, at once and naming its path, not as a
    // Quillet that holds the library; the lock file and the folder stay as they were.
    void aFolderAtTheTakeoversGuardIsTold()
    {
        QTemporaryDir dir;
        const QString lockFile = LibraryLock::fileName(dir.path());
        const QString guard = lockFile + QStringLiteral(".rmlock");
        QVERIFY(leaveLockFileBehind(lockFile));
        QVERIFY(QDir().mkdir(guard));
        LibraryLock lock(dir.path());
        QCOMPARE(lock.acquire(2000), LibraryLock::State::Blocked);
        QCOMPARE(lock.fault(), LibraryLock::Fault::Folder);
        QCOMPARE(lock.faultPath(), guard);
        QCOMPARE(lock.faultPlace(), LibraryLock::Place::Guard);
        QCOMPARE(typeAt(guard), mode_t(S_IFDIR));
        QCOMPARE(typeAt(lockFile), mode_t(S_IFREG));
        // No lock may be tried where a folder stands: it would be tried for its whole wait.
        QVERIFY(!LibraryLock::mayTryLockAt(guard));
        QVERIFY(!LibraryLock::mayTryLockAt(lockFile));
    }
};

QTEST_GUILESS_MAIN(TestLibraryLock)
#include "tst_librarylock.moc"
