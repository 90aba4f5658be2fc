#include "platform/crypto/AesGcm.h"
#include "platform/crypto/CryptoTestSeam.h"
#include "platform/crypto/KeyDerivation.h"
#include "platform/crypto/SecureRandom.h"

#include <QTest>

class TestCrypto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { CryptoTestSeam::reset(); }

    void knownAnswers_data()
    {
        // kind: "pbkdf2" (input = password, secret = salt) or "gcm" (input = plaintext, secret = key, nonce zero).
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("pbkdf2 1 round") << "pbkdf2" << QByteArray("passwd") << QByteArray("salt") << 1
                                        << QByteArray(
                                               "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                               "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
        QTest::newRow("pbkdf2 80000 rounds")
            << "pbkdf2" << QByteArray("Password") << QByteArray("NaCl") << 80000
            << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                          "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
        QTest::newRow("pbkdf2 six-digit pin")
            << "pbkdf2" << QByteArray("012345") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f") << 200000
            << QByteArray("3067d383408c1323fdfd5eae63d13af526eccb382060b8ef706e125ecdbce689");
        QTest::newRow("gcm empty") << "gcm" << QByteArray() << QByteArray(32, '\0') << 0
                                   << QByteArray("000000000000000000000000530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("gcm one zero block") << "gcm" << QByteArray(16, '\0') << QByteArray(32, '\0') << 0
                                            << QByteArray("000000000000000000000000cea7403d4d606b6e074ec5d3baf39d18"
                                                          "d0d1c8a799996bf0265b98b5d48ab919");
    }

    void knownAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, secret);
        QFETCH(int, iterations);
        QFETCH(QByteArray, expected);

        if (kind == QLatin1String("pbkdf2")) {
            const auto key = KeyDerivation::pbkdf2Sha256(input, secret, iterations, int(expected.size() / 2));
            QVERIFY(key);
            QCOMPARE(key->bytes().toByteArray().toHex(), expected);
            return;
        }
        const SecretKey key(secret);
        const auto sealed = AesGcm::sealWithNonce(input, key, QByteArray(AesGcm::NonceSize, '\0'));
        QVERIFY(sealed);
        QCOMPARE(sealed->toHex(), expected);
        QCOMPARE(AesGcm::open(*sealed, key), std::optional<QByteArray>(input));
    }

    void openRefusesDamagedValues_data()
    {
        QTest::addColumn<int>("flipAt"); // -1: cut instead of flipping
        QTest::addColumn<int>("keepBytes");
        QTest::newRow("nonce byte") << 0 << -1;
        QTest::newRow("ciphertext byte") << 14 << -1;
        QTest::newRow("tag byte") << 30 << -1;
        QTest::newRow("27 bytes") << -1 << 27;
        QTest::newRow("nothing") << -1 << 0;
    }

    void openRefusesDamagedValues()
    {
        QFETCH(int, flipAt);
        QFETCH(int, keepBytes);
        const SecretKey key(QByteArray(32, '\x11'));
        auto sealed = AesGcm::seal("Hola mundo", key);
        QVERIFY(sealed);
        QCOMPARE(sealed->size(), 10 + AesGcm::Overhead);
        if (flipAt >= 0)
            (*sealed)[flipAt] = char((*sealed)[flipAt] ^ 0x01);
        else
            sealed->truncate(keepBytes);
        QVERIFY(!AesGcm::open(*sealed, key));
        QVERIFY(!AesGcm::open(QByteArray(40, '\0'), SecretKey(QByteArray(32, '\x12'))));
    }

    void everySealDrawsAFreshNonce()
    {
        const SecretKey key(QByteArray(32, '\x07'));
        const auto a = AesGcm::seal("same", key);
        const auto b = AesGcm::seal("same", key);
        QVERIFY(a && b);
        QVERIFY(a->first(AesGcm::NonceSize) != b->first(AesGcm::NonceSize));
        QVERIFY(*a != *b);
    }

    void failuresYieldNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("random") << "random";
        QTest::newRow("derivation") << "derivation";
        QTest::newRow("cipher") << "cipher";
    }

    void failuresYieldNothing()
    {
        QFETCH(QString, fault);
        if (fault == QLatin1String("random"))
            CryptoTestSeam::setRandomSource([](int) { return std::optional<QByteArray>(); });
        CryptoTestSeam::setDerivationFails(fault == QLatin1String("derivation"));
        CryptoTestSeam::setCipherFails(fault == QLatin1String("cipher"));

        const SecretKey key(QByteArray(32, '\x01'));
        QCOMPARE(bool(SecureRandom::bytes(16)), fault != QLatin1String("random"));
        QCOMPARE(bool(KeyDerivation::pbkdf2Sha256("1", "s", 1, 32)), fault != QLatin1String("derivation"));
        QVERIFY(!AesGcm::seal("text", key) || fault == QLatin1String("derivation"));
    }
};

QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
