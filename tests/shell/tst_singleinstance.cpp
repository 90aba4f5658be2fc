#include "BlockedLock.h"
#include "PipeWatch.h"
#include "PlainUser.h"
#include "platform/LibraryLock.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <optional>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>

Q_DECLARE_METATYPE(LibraryLock::Fault)
Q_DECLARE_METATYPE(LibraryLock::Place)

namespace {

// Runs a second launch on a thread of its own, as another process would:
// its hand-over blocks while this thread's event loop serves the first.
class SecondLaunch
{
public:
    SecondLaunch(const QString &serverName, const QString &library, const QStringList &arguments)
        : m_thread([this, serverName, library, arguments] {
              SingleInstance instance(serverName, library);
              m_role = instance.start(arguments);
              m_done = true;
          })
    {
    }
    bool isDone() const { return m_done; }
    SingleInstance::Role role()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_role;
    }
    ~SecondLaunch()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    SingleInstance::Role m_role = SingleInstance::Role::Standalone;
    std::atomic_bool m_done = false;
    std::thread m_thread;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    // A lock file's lines, as QLockFile writes them on this machine since this boot.
    static QByteArray lockContents(qint64 pid, const QString &program)
    {
        return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
            + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    }
    // The library's lock file with those lines, dated written (invalid: the epoch).
    bool writeLockFile(const QByteArray &contents, const QDateTime &written) const
    {
        QFile file(LibraryLock::fileName(library()));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return false;
        file.close();
        return dateLockFile(written);
    }
    bool dateLockFile(const QDateTime &written) const
    {
        const QByteArray path = QFile::encodeName(LibraryLock::fileName(library()));
        const time_t seconds = written.isValid() ? time_t(written.toSecsSinceEpoch()) : 0;
        const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
        return ::utimes(path.constData(), times) == 0;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QString serverName() const { return m_dir->filePath(QStringLiteral("quillet.socket")); }
    // The runtime folder of another session: the same library, another socket.
    QString otherServerName() const { return m_dir->filePath(QStringLiteral("other/quillet.socket")); }
    QString library() const { return m_dir->filePath(QStringLiteral("library")); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("other")));
    }

    void firstLaunchListens()
    {
        SingleInstance first(serverName(), library());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QVERIFY(first.isListening());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFile::permissions(serverName()) & others, QFile::Permissions());
    }

    void secondLaunchHandsOverItsArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("URL") << QStringList{QStringLiteral("quillet://oauth?code=4%2F0Ab&state=x")};
        QTest::newRow("none") << QStringList{};
        QTest::newRow("several, unicode, empty")
            << QStringList{QStringLiteral("--flag"), QStringLiteral("Notas de reunión ✓"), QString()};
    }
    void secondLaunchHandsOverItsArguments()
    {
        QFETCH(QStringList, arguments);
        SingleInstance first(serverName(), library());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);

        SecondLaunch second(serverName(), library(), arguments);
        QTRY_VERIFY_WITH_TIMEOUT(second.isDone(), 10000);
        QCOMPARE(second.role(), SingleInstance::Role::HandedOver);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), arguments);
    }

    void aLeftOverSocketFileDoesNotStopTheFirstLaunch()
    {
        {
            QFile stale(serverName());
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance first(serverName(), library());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
    }

    void afterTheRunningInstanceEndsTheNextLaunchIsFirst()
    {
        {
            SingleInstance first(serverName(), library());
            QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        }
        SingleInstance next(serverName(), library());
        QCOMPARE(next.start({}), SingleInstance::Role::Primary);
    }

    void garbageFromAClientIsDropped()
    {
        SingleInstance first(serverName(), library());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);

        // Each is cut off without an answer.
        const auto sendRaw = [this](const QByteArray &bytes) {
            QLocalSocket client;
            client.connectToServer(serverName());
            QVERIFY(client.waitForConnected(2000));
            client.write(bytes);
            client.flush();
            QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
            QCOMPARE(client.bytesAvailable(), 0);
        };
        sendRaw(QByteArray("\x00\x00\x00\x05{oops", 9)); // not JSON
        sendRaw(QByteArray("\x00\x00\x00\x04{}  ", 8));  // not a list
        sendRaw(QByteArray("\x7f\xff\xff\xff", 4));      // far too long
        QCOMPARE(received.count(), 0);

        SecondLaunch second(serverName(), library(), {QStringLiteral("ok")});
        QTRY_VERIFY_WITH_TIMEOUT(second.isDone(), 10000);
        QCOMPARE(second.role(), SingleInstance::Role::HandedOver);
        QCOMPARE(received.count(), 1);
    }

    void aLaunchOutOfReachOfTheRunningOneLeavesTheLibraryAlone()
    {
        {
            SingleInstance first(serverName(), library());
            QCOMPARE(first.start({}), SingleInstance::Role::Primary);
            QSignalSpy received(&first, &SingleInstance::argumentsReceived);

            SingleInstance elsewhere(otherServerName(), library());
            QCOMPARE(elsewhere.start({QStringLiteral("quillet://oauth?code=x")}), SingleInstance::Role::LibraryInUse);
            QVERIFY(!elsewhere.isListening());
            QVERIFY(!QFile::exists(otherServerName()));
            QCOMPARE(received.count(), 0);
            // The running one keeps the library and still takes hand-overs.
            SecondLaunch second(serverName(), library(), {QStringLiteral("ok")});
            QTRY_VERIFY_WITH_TIMEOUT(second.isDone(), 10000);
            QCOMPARE(second.role(), SingleInstance::Role::HandedOver);
        }
        QVERIFY(!QFile::exists(LibraryLock::fileName(library())));
        SingleInstance afterwards(otherServerName(), library());
        QCOMPARE(afterwards.start({}), SingleInstance::Role::Primary);
    }

    // A pipe at the place of the guard that keeps two launches from both deciding to be the first is never
    // opened (opening it would wait for ever): the launch goes on and is the first.
    void aPipeAtTheLaunchGuardDoesNotHoldTheLaunch()
    {
        const QString guard = serverName() + QStringLiteral(".lock");
        QCOMPARE(::mkfifo(QFile::encodeName(guard).constData(), 0600), 0);
        PipeWatch watch(guard);
        SecondLaunch launch(serverName(), library(), {});
        watch.until([&launch] { return launch.isDone(); });
        QVERIFY2(!watch.wasOpened(), "the launch opened the pipe");
        QCOMPARE(launch.role(), SingleInstance::Role::Primary);
    }

    // A folder at the place of the launch guard is no lock a launch could take: it is not tried for the
    // guard's whole wait, and the launch goes on at once and is the first.
    void aFolderAtTheLaunchGuardDoesNotHoldTheLaunch()
    {
        const QString guard = serverName() + QStringLiteral(".lock");
        QVERIFY(QDir().mkdir(guard));
        QElapsedTimer timer;
        timer.start();
        SingleInstance launch(serverName(), library());
        QCOMPARE(launch.start({}), SingleInstance::Role::Primary);
        QVERIFY2(timer.elapsed() < SingleInstance::kLaunchGuardWaitMs, QByteArray::number(timer.elapsed()));
        QVERIFY(QFileInfo(guard).isDir());
    }

    // What stands at the lock's place but is no lock is neither waited for nor taken over: the launch ends,
    // touching nothing, and says which file is in the way. So does a folder, a link or an unreadable file at
    // the place of the guard that taking over a lock left behind (by a Quillet that was killed) locks.
    void aBlockedLockEndsTheLaunch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<LibraryLock::Fault>("fault");
        QTest::addColumn<bool>("atTheGuard");
        using F = LibraryLock::Fault;
        const QList<F> faults{F::Folder, F::Link, F::Unreadable};
        for (qsizetype i = 0; i < faults.size(); ++i)
            QTest::newRow(qPrintable(BlockedLock::kinds().at(i)))
                << BlockedLock::kinds().at(i) << faults.at(i) << false;
        QTest::newRow("folder at the takeover's guard") << BlockedLock::kinds().at(0) << F::Folder << true;
        QTest::newRow("dangling link at the takeover's guard") << BlockedLock::kinds().at(1) << F::Link << true;
    }
    void aBlockedLockEndsTheLaunch()
    {
        QFETCH(QString, kind);
        QFETCH(LibraryLock::Fault, fault);
        QFETCH(bool, atTheGuard);
        const QString lockFile = LibraryLock::fileName(library());
        const QString lockPath = atTheGuard ? lockFile + QStringLiteral(".rmlock") : lockFile;
        if (atTheGuard) { // what a killed Quillet leaves: its file, without the lock its descriptor held
            QVERIFY(QDir().mkpath(library()));
            QVERIFY(writeLockFile(lockContents(2147483646, QStringLiteral("Quillet")),
                                  QDateTime::currentDateTime().addDays(-1)));
        }
        QVERIFY(BlockedLock::make(lockPath, kind));
        std::optional<SingleInstance::Role> role;
        std::optional<LibraryLock::Fault> told;
        std::optional<LibraryLock::Place> toldPlace;
        QString toldPath;
        bool listening = true;
        asPlainUser([&] {
            SingleInstance launch(serverName(), library());
            role = launch.start({QStringLiteral("quillet://oauth?code=x")});
            told = launch.lockFault();
            toldPlace = launch.lockFaultPlace();
            toldPath = launch.lockFilePath();
            listening = launch.isListening();
        });
        QCOMPARE(role, SingleInstance::Role::LockBlocked);
        QCOMPARE(told, fault);
        QCOMPARE(toldPath, lockPath);
        QCOMPARE(toldPlace, atTheGuard ? LibraryLock::Place::Guard : LibraryLock::Place::LockFile);
        QVERIFY(!listening);
        QVERIFY(!QFile::exists(serverName()));
        QVERIFY(BlockedLock::isStill(lockPath, kind));
        if (atTheGuard)
            QCOMPARE(readAll(lockFile), lockContents(2147483646, QStringLiteral("Quillet")));
    }

    void aLockLeftByAProcessThatEndedIsTakenOver_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QDateTime>("written"); // the file's date; invalid: 1970-01-01 00:00:00 UTC, as copied
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime epoch;
        const QDateTime future = now.addDays(1);
        const QDateTime in2020(QDate(2020, 3, 1), QTime(9, 0));
        const QDateTime secondAgo = now.addSecs(-1);
        // Ended at once: its process number names nobody.
        QTest::newRow("process gone") << QStringLiteral("true") << now;
        QTest::newRow("process gone, dated 1970") << QStringLiteral("true") << epoch;
        QTest::newRow("process gone, dated tomorrow") << QStringLiteral("true") << future;
        QTest::newRow("process gone, dated 2020") << QStringLiteral("true") << in2020;
        QTest::newRow("process gone, dated a second ago") << QStringLiteral("true") << secondAgo;
        // Runs on: its process number is another program's, as a number reused after a crash.
        QTest::newRow("number reused") << QStringLiteral("sleep") << now;
        QTest::newRow("number reused, dated 1970") << QStringLiteral("sleep") << epoch;
        // The number and program of this very launch, as a sandbox that starts every program under the same
        // number finds in a lock copied in with a backup.
        QTest::newRow("this launch's own number, dated 1970") << QStringLiteral("self") << epoch;
        QTest::newRow("this launch's own number, dated tomorrow") << QStringLiteral("self") << future;
        QTest::newRow("this launch's own number, dated now") << QStringLiteral("self") << now;
        // Written by a Quillet of another machine: its file's own lock is what tells whether it runs.
        QTest::newRow("another machine, dated 1970") << QStringLiteral("elsewhere") << epoch;
        QTest::newRow("another machine, dated tomorrow") << QStringLiteral("elsewhere") << future;
        QTest::newRow("another machine, dated 2020") << QStringLiteral("elsewhere") << in2020;
        QTest::newRow("another machine, dated a second ago") << QStringLiteral("elsewhere") << secondAgo;
        // Killed between making the file and writing it, long ago, or just now (a start right after the kill).
        QTest::newRow("never written") << QString() << now.addSecs(-3600);
        QTest::newRow("never written, just now") << QString() << now;
        QTest::newRow("never written, dated 1970") << QString() << epoch;
        QTest::newRow("never written, dated tomorrow") << QString() << future;
    }
    void aLockLeftByAProcessThatEndedIsTakenOver()
    {
        QFETCH(QString, holder);
        QFETCH(QDateTime, written);
        QProcess other;
        // What a Quillet killed while it ran leaves: the file, without the lock its open descriptor held.
        QVERIFY(QDir().mkpath(library()));
        QByteArray contents;
        if (holder == u"self") {
            contents = lockContents(QCoreApplication::applicationPid(),
                                    QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        } else if (holder == u"elsewhere") {
            contents = QByteArrayLiteral("4242\nQuillet\nanother-machine\n0123456789abcdef0123456789abcdef\n"
                                         "01234567-89ab-cdef-0123-456789abcdef\n");
        } else if (!holder.isEmpty()) {
            other.start(holder, {QStringLiteral("600")});
            QVERIFY(other.waitForStarted());
            if (holder == u"true")
                QVERIFY(other.waitForFinished());
            contents = lockContents(other.processId(), QStringLiteral("Quillet"));
        }
        QVERIFY(writeLockFile(contents, written));

        SingleInstance next(otherServerName(), library());
        QCOMPARE(next.start({}), SingleInstance::Role::Primary);
        QCOMPARE(LibraryLock(library()).acquire(0), LibraryLock::State::InUse);
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
    }

    // However its file is dated, the lock of a running Quillet stays its own: one of another process (which
    // the file names), and one of this very process (the file then names the launch that asks).
    void aLockHeldByARunningQuilletIsNeverTaken_data()
    {
        QTest::addColumn<bool>("sameProcess");
        QTest::addColumn<QDateTime>("written");
        const QDateTime now = QDateTime::currentDateTime();
        for (const bool sameProcess : {false, true}) {
            const char *who = sameProcess ? "this process" : "another process";
            QTest::addRow("%s, dated now", who) << sameProcess << now;
            QTest::addRow("%s, dated 1970", who) << sameProcess << QDateTime();
            QTest::addRow("%s, dated tomorrow", who) << sameProcess << now.addDays(1);
            QTest::addRow("%s, dated 2020", who) << sameProcess << QDateTime(QDate(2020, 3, 1), QTime(9, 0));
        }
    }
    void aLockHeldByARunningQuilletIsNeverTaken()
    {
        QFETCH(bool, sameProcess);
        QFETCH(QDateTime, written);
        QVERIFY(QDir().mkpath(library()));
        const QString lockFile = LibraryLock::fileName(library());
        std::optional<LibraryLock> holder;
        QProcess other;
        if (sameProcess) {
            holder.emplace(library());
            QCOMPARE(holder->acquire(0), LibraryLock::State::Held);
            QVERIFY(dateLockFile(written));
        } else {
            // A running program that holds the file's lock as a Quillet does, and is named in it.
            QVERIFY(writeLockFile({}, QDateTime::currentDateTime()));
            if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
                QSKIP("flock (util-linux) is missing");
            other.start(QStringLiteral("flock"),
                        {QStringLiteral("--nonblock"), lockFile, QStringLiteral("-c"),
                         QStringLiteral("echo held; exec sleep 600")});
            QVERIFY(other.waitForReadyRead(-1));
            QCOMPARE(other.readAllStandardOutput(), QByteArray("held\n"));
            QVERIFY(writeLockFile(lockContents(other.processId(), QStringLiteral("flock")), written));
        }
        const QByteArray before = readAll(lockFile);

        // Waiting longer than a file dated now stays so.
        QCOMPARE(LibraryLock(library()).acquire(LibraryLock::StaleMs + 500), LibraryLock::State::InUse);
        QCOMPARE(readAll(lockFile), before);
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
    }

    void aLibraryFolderThatTakesNoLockDoesNotStopTheLaunch()
    {
        // A file where the folder should be: the store's opening tells what is wrong.
        QFile file(library());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SingleInstance first(serverName(), library());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
    }

    void defaultNameDependsOnTheDataRoot()
    {
        qputenv("QUILLET_HOME", "/tmp/quillet-a");
        const QString a = SingleInstance::defaultServerName();
        qputenv("QUILLET_HOME", "/tmp/quillet-b");
        QVERIFY(SingleInstance::defaultServerName() != a);
        QVERIFY(a.endsWith(QStringLiteral(".socket")));
        qunsetenv("QUILLET_HOME");
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
