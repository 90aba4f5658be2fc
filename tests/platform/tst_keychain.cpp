#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/keychain/SecretServiceKeychainBackend.h"

#include <QTest>

class TestKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_shared<InMemoryKeychainBackend>();
        KeychainStore::setBackend(m_backend);
    }
    void cleanupTestCase() { KeychainStore::setBackend(nullptr); }

    void writeThenRead()
    {
        const KeychainStore store;
        QCOMPARE(store.service(), QStringLiteral("com.quillet.app"));
        QVERIFY(!store.read(QStringLiteral("device_fallback_uuid")));
        QVERIFY(store.write(QStringLiteral("device_fallback_uuid"), QStringLiteral("Ünïcode ✓")));
        QCOMPARE(store.read(QStringLiteral("device_fallback_uuid")),
                 std::optional<QString>(QStringLiteral("Ünïcode ✓")));
    }

    void writingTwiceKeepsTheSecondValue()
    {
        const KeychainStore store;
        store.write(QStringLiteral("a"), QStringLiteral("first"));
        store.write(QStringLiteral("a"), QStringLiteral("second"));
        QCOMPARE(store.read(QStringLiteral("a")), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(m_backend->itemCount(), 1);
    }

    void servicesAreSeparate()
    {
        const KeychainStore app;
        const KeychainStore google(QStringLiteral("com.quillet.app.google"));
        app.write(QStringLiteral("token"), QStringLiteral("app"));
        google.write(QStringLiteral("token"), QStringLiteral("google"));
        QCOMPARE(app.read(QStringLiteral("token")), std::optional<QString>(QStringLiteral("app")));
        QCOMPARE(google.read(QStringLiteral("token")), std::optional<QString>(QStringLiteral("google")));
        QVERIFY(google.remove(QStringLiteral("token")));
        QVERIFY(!google.read(QStringLiteral("token")));
        QVERIFY(app.read(QStringLiteral("token")));
    }

    void invalidUtf8CountsAsMissing()
    {
        m_backend->write(KeychainStore::applicationService(), QStringLiteral("bad"), QByteArray("\xff\xfe\x80", 3));
        const KeychainStore store;
        QVERIFY(!store.read(QStringLiteral("bad")));
        QCOMPARE(store.lookup(QStringLiteral("bad")).status, KeychainResult::Status::NotFound);
    }

    void unavailableKeychainIsToldApart()
    {
        const KeychainStore store;
        store.write(QStringLiteral("a"), QStringLiteral("kept"));
        m_backend->setAvailable(false);
        QVERIFY(!store.read(QStringLiteral("a")));
        QCOMPARE(store.lookup(QStringLiteral("a")).status, KeychainResult::Status::Unavailable);
        QVERIFY(!store.write(QStringLiteral("a"), QStringLiteral("lost")));
        m_backend->setAvailable(true);
        QCOMPARE(store.read(QStringLiteral("a")), std::optional<QString>(QStringLiteral("kept")));
    }

    void defaultBackendIsTheDesktopKeychain()
    {
        KeychainStore::setBackend(nullptr);
        QVERIFY(dynamic_cast<SecretServiceKeychainBackend *>(KeychainStore::backend().get()));
        QVERIFY(KeychainStore::backend() == KeychainStore::backend());
    }

    // With no session bus there is no keychain: every call reports that, and
    // none waits for longer than the backend's limit.
    void absentDesktopKeychainIsUnavailable()
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillet-test-bus");
        SecretServiceKeychainBackend backend(500);
        const KeychainResult read = backend.read(QStringLiteral("com.quillet.app.test"), QStringLiteral("a"));
        QCOMPARE(read.status, KeychainResult::Status::Unavailable);
        QVERIFY(!backend.write(QStringLiteral("com.quillet.app.test"), QStringLiteral("a"), "value"));
    }

private:
    std::shared_ptr<InMemoryKeychainBackend> m_backend;
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
