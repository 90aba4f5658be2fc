#include "shell/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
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
    SecondLaunch(const QString &serverName, const QStringList &arguments)
        : m_thread([this, serverName, arguments] {
              SingleInstance instance(serverName);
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

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void firstLaunchListens()
    {
        SingleInstance first(serverName());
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
        SingleInstance first(serverName());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);

        SecondLaunch second(serverName(), arguments);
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
        SingleInstance first(serverName());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
    }

    void afterTheRunningInstanceEndsTheNextLaunchIsFirst()
    {
        {
            SingleInstance first(serverName());
            QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        }
        SingleInstance next(serverName());
        QCOMPARE(next.start({}), SingleInstance::Role::Primary);
    }

    void garbageFromAClientIsDropped()
    {
        SingleInstance first(serverName());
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

        SecondLaunch second(serverName(), {QStringLiteral("ok")});
        QTRY_VERIFY_WITH_TIMEOUT(second.isDone(), 10000);
        QCOMPARE(second.role(), SingleInstance::Role::HandedOver);
        QCOMPARE(received.count(), 1);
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
