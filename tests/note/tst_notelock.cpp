#include "FakeAuthenticator.h"
#include "TestStore.h"
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "platform/UuidText.h"
#include "platform/crypto/CryptoTestSeam.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

namespace {

struct LockFields
{
    bool isLocked;
    std::optional<QString> method;
    std::optional<QByteArray> encrypted, salt, wrapped;
    QString content;

    static LockFields of(const Note &n)
    {
        return {n.isLocked(), n.lockMethod(), n.encryptedContent(), n.lockSalt(), n.wrappedKey(), n.content()};
    }
    bool operator==(const LockFields &) const = default;
};

const QByteArray handMadeSalt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray handMadeWrapped = QByteArray::fromHex(
    "a0a1a2a3a4a5a6a7a8a9aaab78aef82335879d13e3ffd57a10e0ce32ee50dfb0b613d741735566f11ac2fa9da71503b95724182283f"
    "343996a7e333a");
const QByteArray handMadeBody =
    QByteArray::fromHex("b0b1b2b3b4b5b6b7b8b9babb7e954626b2d35782bf0201adfc8b8d9b156e92f7fe50109160");
const QByteArray handMadeEmptyBody = QByteArray::fromHex("b0b1b2b3b4b5b6b7b8b9babbc49a3fdb1e0621e1ab7a5e1129071be9");

void makePinLocked(Note &note, const QByteArray &salt, const QByteArray &wrapped, const QByteArray &body)
{
    note.setContent(QString());
    note.setIsLocked(true);
    note.setLockMethod(QStringLiteral("pin"));
    note.setLockSalt(salt);
    note.setWrappedKey(wrapped);
    note.setEncryptedContent(body);
}

QByteArray flipped(QByteArray bytes, int at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

} // namespace

class TestNoteLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_keychain = std::make_shared<InMemoryKeychainBackend>();
        KeychainStore::setBackend(m_keychain);
    }
    void cleanup()
    {
        CryptoTestSeam::reset();
        KeychainStore::setBackend(nullptr);
    }

    void handMadeRecord_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QByteArray>("wrapped");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("text");

        QTest::newRow("right pin") << "012345" << handMadeWrapped << handMadeBody << true << u"Hola 🌍"_qs;
        QTest::newRow("empty body") << "012345" << handMadeWrapped << handMadeEmptyBody << true << QString();
        QTest::newRow("next pin") << "012346" << handMadeWrapped << handMadeBody << false << QString();
        QTest::newRow("pin as a number") << "12345" << handMadeWrapped << handMadeBody << false << QString();
        QTest::newRow("flipped wrapped key")
            << "012345" << flipped(handMadeWrapped, 20) << handMadeBody << false << QString();
        QTest::newRow("flipped body tag")
            << "012345" << handMadeWrapped << flipped(handMadeBody, 30) << false << QString();
        QTest::newRow("body under 28 bytes")
            << "012345" << handMadeWrapped << handMadeEmptyBody.first(27) << false << QString();
        QTest::newRow("wrapped key under 28 bytes")
            << "012345" << handMadeWrapped.first(27) << handMadeBody << false << QString();
    }

    void handMadeRecord()
    {
        QFETCH(QString, pin);
        QFETCH(QByteArray, wrapped);
        QFETCH(QByteArray, body);
        QFETCH(bool, opens);
        QFETCH(QString, text);

        NoteLockService service;
        Note note(QStringLiteral("t"), QString(), std::nullopt);
        makePinLocked(note, handMadeSalt, wrapped, body);
        const LockFields before = LockFields::of(note);
        QSignalSpy changed(&service, &NoteLockService::lockStateChanged);

        QCOMPARE(service.unlock(&note, pin), opens);
        QCOMPARE(service.isUnlocked(&note), opens);
        QCOMPARE(service.draftText(&note), text);
        QCOMPARE(changed.count(), opens ? 1 : 0);
        QVERIFY(LockFields::of(note) == before);
    }

    void missingSaltOrKeyDoesNotOpen()
    {
        NoteLockService service;
        Note note(QStringLiteral("t"), QString(), std::nullopt);
        makePinLocked(note, handMadeSalt, handMadeWrapped, handMadeBody);
        note.setLockSalt(std::nullopt);
        QVERIFY(!service.unlock(&note, QStringLiteral("012345")));
        note.setLockSalt(handMadeSalt);
        note.setWrappedKey(std::nullopt);
        QVERIFY(!service.unlock(&note, QStringLiteral("012345")));
        QVERIFY(!service.isUnlocked(&note));
    }

    void pinLockLifecycle()
    {
        NoteLockService service;
        const QString body = u"Línea uno\n- [ ] dos 🌍"_qs;
        Note note(QStringLiteral("t"), body, std::nullopt);
        Note plain(QStringLiteral("p"), QStringLiteral("open text"), std::nullopt);
        QSignalSpy changed(&service, &NoteLockService::lockStateChanged);

        QVERIFY(service.isUnlocked(&plain));
        QCOMPARE(service.draftText(&plain), QString());
        service.saveDraft(&plain, QStringLiteral("ignored"));
        QCOMPARE(plain.content(), QStringLiteral("open text"));

        QVERIFY(service.enableLock(&note, QStringLiteral("000123")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(note.isLocked());
        QCOMPARE(note.lockMethod(), std::optional<QString>(QStringLiteral("pin")));
        QCOMPARE(note.content(), QString());
        QCOMPARE(note.lockSalt()->size(), 16);
        QCOMPARE(note.wrappedKey()->size(), 60);
        QCOMPARE(note.encryptedContent()->size(), body.toUtf8().size() + 28);
        QVERIFY(service.isUnlocked(&note));
        QCOMPARE(service.draftText(&note), body);

        // Every save reseals under a fresh nonce and keeps content empty.
        const QByteArray firstSeal = *note.encryptedContent();
        note.setContent(QStringLiteral("stray"));
        service.saveDraft(&note, QStringLiteral("edited"));
        QVERIFY(*note.encryptedContent() != firstSeal);
        QCOMPARE(note.content(), QString());
        QCOMPARE(service.draftText(&note), QStringLiteral("edited"));

        service.relock(&note);
        QVERIFY(!service.isUnlocked(&note));
        QCOMPARE(service.draftText(&note), QString());
        const LockFields closed = LockFields::of(note);
        service.saveDraft(&note, QStringLiteral("not taken"));
        QVERIFY(!service.removeLock(&note));
        QVERIFY(LockFields::of(note) == closed);

        QVERIFY(!service.unlock(&note, QStringLiteral("123")));
        QVERIFY(service.unlock(&note, QStringLiteral("000123")));
        QCOMPARE(service.draftText(&note), QStringLiteral("edited"));

        QVERIFY(service.removeLock(&note));
        QVERIFY(LockFields::of(note) == (LockFields{false, {}, {}, {}, {}, QStringLiteral("edited")}));
        QVERIFY(service.isUnlocked(&note));
        QCOMPARE(service.draftText(&note), QString());
        // The keychain is asked to delete even for a PIN lock, without waiting.
        QTRY_COMPARE(m_keychain->itemCount(), 0);
    }

    void twoLocksShareNothing()
    {
        NoteLockService service;
        Note a(QStringLiteral("a"), QStringLiteral("same"), std::nullopt);
        Note b(QStringLiteral("b"), QStringLiteral("same"), std::nullopt);
        QVERIFY(service.enableLock(&a, QStringLiteral("111111")));
        QVERIFY(service.enableLock(&b, QStringLiteral("111111")));
        QVERIFY(a.lockSalt() != b.lockSalt());
        QVERIFY(a.wrappedKey() != b.wrappedKey());
        QVERIFY(a.encryptedContent() != b.encryptedContent());
    }

    // Each draw of enableLock in order: content key, body nonce, salt, key nonce.
    void failedStepLeavesNoteUnchanged_data()
    {
        QTest::addColumn<int>("failingDraw"); // 0: none
        QTest::addColumn<bool>("derivationFails");
        QTest::addColumn<bool>("cipherFails");
        QTest::newRow("content key draw") << 1 << false << false;
        QTest::newRow("body nonce draw") << 2 << false << false;
        QTest::newRow("salt draw") << 3 << false << false;
        QTest::newRow("key nonce draw") << 4 << false << false;
        QTest::newRow("derivation") << 0 << true << false;
        QTest::newRow("cipher") << 0 << false << true;
    }

    void failedStepLeavesNoteUnchanged()
    {
        QFETCH(int, failingDraw);
        QFETCH(bool, derivationFails);
        QFETCH(bool, cipherFails);
        int draws = 0;
        CryptoTestSeam::setRandomSource([&draws, failingDraw](int count) -> std::optional<QByteArray> {
            if (++draws == failingDraw)
                return std::nullopt;
            return QByteArray(count, char(0x40 + draws));
        });
        CryptoTestSeam::setDerivationFails(derivationFails);
        CryptoTestSeam::setCipherFails(cipherFails);

        NoteLockService service;
        Note note(QStringLiteral("t"), QStringLiteral("body"), std::nullopt);
        const LockFields before = LockFields::of(note);
        QSignalSpy changed(&service, &NoteLockService::lockStateChanged);
        QVERIFY(!service.enableLock(&note, QStringLiteral("123456")));
        QVERIFY(LockFields::of(note) == before);
        QVERIFY(!service.isUnlocked(&note) || !note.isLocked());
        QCOMPARE(service.draftText(&note), QString());
        QCOMPARE(changed.count(), 0);

        // And an unlock whose derivation fails opens nothing.
        CryptoTestSeam::reset();
        Note locked(QStringLiteral("l"), QString(), std::nullopt);
        makePinLocked(locked, handMadeSalt, handMadeWrapped, handMadeBody);
        CryptoTestSeam::setDerivationFails(derivationFails);
        CryptoTestSeam::setCipherFails(cipherFails);
        QCOMPARE(service.unlock(&locked, QStringLiteral("012345")), !derivationFails && !cipherFails);
    }

    void pinLockTravelsInItsFiveFields()
    {
        TestStore first;
        auto *original = new Note(QStringLiteral("t"), u"Hola 🌍 secreto"_qs, std::nullopt);
        first.context()->insert(original);
        QVERIFY(NoteLockService().enableLock(original, QStringLiteral("246810")));
        QVERIFY(first.context()->save());

        TestStore second;
        auto *copy = new Note(QStringLiteral("copy"), QString(), std::nullopt);
        copy->setIsLocked(original->isLocked());
        copy->setLockMethod(original->lockMethod());
        copy->setEncryptedContent(original->encryptedContent());
        copy->setLockSalt(original->lockSalt());
        copy->setWrappedKey(original->wrappedKey());
        second.context()->insert(copy);
        QVERIFY(second.context()->save());
        QVERIFY(second.reopen());
        const QList<Note *> notes = second.context()->fetch<Note>();
        QCOMPARE(notes.size(), 1);

        NoteLockService afterRestart;
        QVERIFY(!afterRestart.isUnlocked(notes.first()));
        QVERIFY(afterRestart.unlock(notes.first(), QStringLiteral("246810")));
        QCOMPARE(afterRestart.draftText(notes.first()), u"Hola 🌍 secreto"_qs);
    }

    void deviceOwnerLock()
    {
        NoteLockService service;
        auto fake = std::make_shared<FakeAuthenticator>();
        service.setAuthenticator(fake);
        QVERIFY(service.canUseBiometrics());
        QCOMPARE(service.biometryName(), QStringLiteral("Touch ID"));
        Note note(QStringLiteral("t"), QStringLiteral("face"), std::nullopt);
        const QString account = UuidText::format(note.id());
        std::optional<bool> outcome;
        auto record = [&outcome](bool ok) { outcome = ok; };

        fake->answer = false;
        service.enableBiometrics(&note, this, record);
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        QVERIFY(!note.isLocked());
        QCOMPARE(m_keychain->itemCount(), 0);

        fake->answer = true;
        m_keychain->setAvailable(false);
        outcome.reset();
        service.enableBiometrics(&note, this, record);
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        QCOMPARE(note.content(), QStringLiteral("face"));

        m_keychain->setAvailable(true);
        outcome.reset();
        service.enableBiometrics(&note, this, record);
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(*outcome);
        QVERIFY(LockFields::of(note)
                == (LockFields{true, QStringLiteral("biometric"), note.encryptedContent(), {}, {}, QString()}));
        QCOMPARE(KeychainStore(NoteLockService::keychainService()).lookupData(account).data.size(), 32);
        QCOMPARE(service.draftText(&note), QStringLiteral("face"));

        service.relock(&note);
        fake->answer = false;
        outcome.reset();
        service.unlockWithBiometrics(&note, this, record);
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        QVERIFY(!service.isUnlocked(&note));

        fake->answer = true;
        outcome.reset();
        service.unlockWithBiometrics(&note, this, record);
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(*outcome);
        QCOMPARE(service.draftText(&note), QStringLiteral("face"));

        QVERIFY(service.removeLock(&note));
        QCOMPARE(note.content(), QStringLiteral("face"));
        QTRY_COMPARE(m_keychain->itemCount(), 0);
    }

    void missingKeychainItemDoesNotOpen()
    {
        NoteLockService service;
        service.setAuthenticator(std::make_shared<FakeAuthenticator>());
        Note note(QStringLiteral("t"), QStringLiteral("x"), std::nullopt);
        std::optional<bool> outcome;
        service.enableBiometrics(&note, this, [&outcome](bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.has_value());
        service.relock(&note);
        KeychainStore(NoteLockService::keychainService()).remove(UuidText::format(note.id()));
        outcome.reset();
        service.unlockWithBiometrics(&note, this, [&outcome](bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
    }

    void platformHasNoDeviceOwnerPrompt()
    {
        NoteLockService service;
        QVERIFY(!service.canUseBiometrics());
        QCOMPARE(service.biometryName(), qtTrId("lock.deviceAuth"));
        std::optional<bool> outcome;
        service.authenticate(QStringLiteral("why"), this, [&outcome](bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
    }

    void deletedNoteLeavesNothingBehind()
    {
        NoteLockService service;
        service.setAuthenticator(std::make_shared<FakeAuthenticator>());
        Note note(QStringLiteral("t"), QStringLiteral("gone"), std::nullopt);
        std::optional<bool> outcome;
        service.enableBiometrics(&note, this, [&outcome](bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.value_or(false));
        QCOMPARE(m_keychain->itemCount(), 1);

        service.forgetNote(note.id());
        QCOMPARE(service.draftText(&note), QString());
        QVERIFY(!service.isUnlocked(&note));
        QTRY_COMPARE(m_keychain->itemCount(), 0);
    }

    // The key of a note freed of its biometric lock, or deleted, leaves the keychain that kept it, also when
    // another keychain is in place by the time the removal runs (the work queued before it still runs, as a
    // test's keychain goes back to the desktop's when the test ends).
    void theKeyLeavesTheKeychainThatKeptIt_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("lock removed") << false;
        QTest::newRow("note deleted") << true;
    }
    void theKeyLeavesTheKeychainThatKeptIt()
    {
        QFETCH(bool, deleted);
        NoteLockService service;
        service.setAuthenticator(std::make_shared<FakeAuthenticator>());
        Note note(QStringLiteral("t"), QStringLiteral("kept"), std::nullopt);
        std::optional<bool> outcome;
        service.enableBiometrics(&note, this, [&outcome](bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.value_or(false));
        QCOMPARE(m_keychain->itemCount(), 1);

        // The shared pool busy with one piece of work, so that the removal waits its turn.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
        pool->setMaxThreadCount(1);
        QSemaphore busy;
        pool->start([&busy] { busy.acquire(); });
        if (deleted)
            service.forgetNote(note.id());
        else
            QVERIFY(service.removeLock(&note));
        const auto next = std::make_shared<InMemoryKeychainBackend>();
        KeychainStore::setBackend(next);
        busy.release();
        pool->waitForDone();
        QCOMPARE(m_keychain->itemCount(), 0);
    }

    void newInstanceFindsEveryNoteClosed()
    {
        Note note(QStringLiteral("t"), QStringLiteral("body"), std::nullopt);
        {
            NoteLockService firstRun;
            QVERIFY(firstRun.enableLock(&note, QStringLiteral("999999")));
            QVERIFY(firstRun.isUnlocked(&note));
        }
        NoteLockService secondRun;
        QVERIFY(!secondRun.isUnlocked(&note));
        QCOMPARE(secondRun.draftText(&note), QString());
    }

private:
    std::shared_ptr<InMemoryKeychainBackend> m_keychain;
};

QTEST_GUILESS_MAIN(TestNoteLock)
#include "tst_notelock.moc"
