#include "platform/UuidText.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "shell/DeviceIdentifier.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool isDeviceHash(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

class TestDeviceIdentifier : public QObject
{
    Q_OBJECT

private:
    void writeMachineId(const QByteArray &content)
    {
        QFile file(machineIdPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QString machineIdPath() const { return m_dir->filePath(QStringLiteral("machine-id")); }
    // A fresh identifier object, as after a restart.
    DeviceIdentifier identifier() const
    {
        DeviceIdentifier id;
        id.setMachineIdPath(machineIdPath());
        return id;
    }
    QString storedFallback() const
    {
        return KeychainStore().read(DeviceIdentifier::fallbackAccount()).value_or(QString());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("QUILLET_HOME", m_home->path().toUtf8());
        m_keychain = std::make_shared<InMemoryKeychainBackend>();
        KeychainStore::setBackend(m_keychain);
    }
    void cleanupTestCase() { KeychainStore::setBackend(nullptr); }

    void machineIdGivesApplicationSpecificUuid()
    {
        writeMachineId("0123456789abcdef0123456789abcdef\n");
        QCOMPARE(identifier().platformUUID(),
                 std::optional<QString>(QStringLiteral("20E489C1-67D2-4627-8D0F-68087F427D25")));
        QCOMPARE(identifier().deviceHash(),
                 QStringLiteral("6ffc1f730cce2cffeb343b994694b5e3d272a4d388cb6505ba76c08b1ef31ac2"));
    }

    void upperCaseMachineIdIsTheSameMachine()
    {
        writeMachineId("0123456789abcdef0123456789abcdef\n");
        const QString lower = identifier().deviceHash();
        writeMachineId("0123456789ABCDEF0123456789ABCDEF");
        QCOMPARE(identifier().deviceHash(), lower);
    }

    void withMachineIdTheKeychainIsNeverUsed()
    {
        writeMachineId("9f2c0a7be14d4c2e8b1a6d3e5f708192\n");
        const DeviceIdentifier id = identifier();
        const std::optional<QString> uuid = id.platformUUID();
        QVERIFY(uuid);
        QVERIFY(UuidText::parse(*uuid));
        QCOMPARE(*uuid, uuid->toUpper());
        QVERIFY(!QString(*uuid).remove(u'-').contains(QStringLiteral("9f2c0a7b"), Qt::CaseInsensitive));

        const QString hash = id.deviceHash();
        QVERIFY(isDeviceHash(hash));
        QCOMPARE(hash, sha256Hex(*uuid));
        QCOMPARE(identifier().deviceHash(), hash);
        QCOMPARE(m_keychain->readCount(), 0);
        QCOMPARE(m_keychain->writeCount(), 0);
        QVERIFY(!QFile::exists(DeviceIdentifier::fallbackFilePath()));
    }

    void differentMachinesDiffer()
    {
        writeMachineId("0123456789abcdef0123456789abcdef");
        const QString first = identifier().deviceHash();
        writeMachineId("0123456789abcdef0123456789abcdee");
        QVERIFY(identifier().deviceHash() != first);
    }

    void invalidMachineId_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty with missing=true: no file
        QTest::addColumn<bool>("missing");
        QTest::newRow("no file") << QByteArray() << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("uninitialized") << QByteArray("uninitialized\n") << false;
        QTest::newRow("too short") << QByteArray("0123456789abcdef0123456789abcde\n") << false;
        QTest::newRow("not hex") << QByteArray("0123456789abcdef0123456789abcdeg\n") << false;
        QTest::newRow("all zero") << QByteArray(32, '0') << false;
    }
    void invalidMachineId()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, missing);
        if (!missing)
            writeMachineId(content);
        QVERIFY(!identifier().platformUUID());
        QVERIFY(isDeviceHash(identifier().deviceHash()));
    }

    void fallbackIsMadeOnceAndKeptInTheKeychain()
    {
        const QString first = identifier().deviceHash();
        QVERIFY(isDeviceHash(first));
        const QString stored = storedFallback();
        QVERIFY(UuidText::parse(stored));
        QCOMPARE(stored, stored.toUpper());
        QCOMPARE(first, sha256Hex(stored));
        QCOMPARE(m_keychain->itemCount(), 1);

        QCOMPARE(identifier().deviceHash(), first);
        QCOMPARE(storedFallback(), stored);
        QVERIFY(!QFile::exists(DeviceIdentifier::fallbackFilePath()));
    }

    // The stored text is hashed as it is, case included.
    void storedFallbackIsHashedUnchanged()
    {
        const QString lower = QStringLiteral("6f1e6c2a-0b7d-4e1f-9a3c-2d5b8e7f0a14");
        KeychainStore().write(DeviceIdentifier::fallbackAccount(), lower);
        QCOMPARE(identifier().deviceHash(), sha256Hex(lower));
        QVERIFY(identifier().deviceHash() != sha256Hex(lower.toUpper()));
    }

    void invalidUtf8FallbackIsReplaced()
    {
        m_keychain->write(KeychainStore::applicationService(), DeviceIdentifier::fallbackAccount(),
                          QByteArray("\xc3\x28", 2));
        const QString hash = identifier().deviceHash();
        const QString stored = storedFallback();
        QVERIFY(UuidText::parse(stored));
        QCOMPARE(hash, sha256Hex(stored));
        QCOMPARE(m_keychain->itemCount(), 1);
    }

    void withoutKeychainTheFallbackLivesInAPrivateFile()
    {
        m_keychain->setAvailable(false);
        const QString first = identifier().deviceHash();
        QVERIFY(isDeviceHash(first));
        QCOMPARE(identifier().deviceHash(), first);

        QFile file(DeviceIdentifier::fallbackFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString kept = QString::fromUtf8(file.readAll());
        QVERIFY(UuidText::parse(kept));
        QCOMPARE(first, sha256Hex(kept));
        QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

        // The keychain comes back, empty: the identifier stays the same.
        m_keychain->setAvailable(true);
        QCOMPARE(identifier().deviceHash(), first);
    }

    void sharedFunctionsAnswer()
    {
        DeviceIdentifier::shared().setMachineIdPath(machineIdPath());
        writeMachineId("0123456789abcdef0123456789abcdef");
        QCOMPARE(platformUUID(), std::optional<QString>(QStringLiteral("20E489C1-67D2-4627-8D0F-68087F427D25")));
        QCOMPARE(deviceHash(), QStringLiteral("6ffc1f730cce2cffeb343b994694b5e3d272a4d388cb6505ba76c08b1ef31ac2"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_home;
    std::shared_ptr<InMemoryKeychainBackend> m_keychain;
};

QTEST_GUILESS_MAIN(TestDeviceIdentifier)
#include "tst_deviceidentifier.moc"
