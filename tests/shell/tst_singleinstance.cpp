#include "platform/LibraryLock.h"
#include "shell/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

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

    void aLockLeftByAProcessThatEndedIsTakenOver_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("age"); // seconds since the file was written
        // Ends at once: its process number names nobody.
        QTest::newRow("process gone") << QStringLiteral("true") << 0;
        // Runs on: its process number is another program's, as a number reused after a crash.
        QTest::newRow("number reused") << QStringLiteral("sleep") << 0;
        // Killed between making the file and writing it, an hour ago, or just now (a start right after the kill).
        QTest::newRow("never written") << QString() << -3600;
        QTest::newRow("never written, just now") << QString() << 0;
    }
    void aLockLeftByAProcessThatEndedIsTakenOver()
    {
        QFETCH(QString, program);
        QFETCH(int, age);
        QProcess other;
        // What a Quillet killed while it ran leaves: the file, without the lock its open descriptor held.
        QVERIFY(QDir().mkpath(library()));
        QFile left(LibraryLock::fileName(library()));
        QVERIFY(left.open(QIODevice::WriteOnly));
        if (!program.isEmpty()) {
            other.start(program, {QStringLiteral("600")});
            QVERIFY(other.waitForStarted());
            const qint64 pid = other.processId();
            if (program == u"true")
                QVERIFY(other.waitForFinished());
            left.write(QByteArray::number(pid) + "\nQuillet\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        }
        QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(age), QFileDevice::FileModificationTime));
        left.close();

        SingleInstance next(otherServerName(), library());
        QCOMPARE(next.start({}), SingleInstance::Role::Primary);
        SingleInstance elsewhere(serverName(), library());
        QCOMPARE(elsewhere.start({}), SingleInstance::Role::LibraryInUse);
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
