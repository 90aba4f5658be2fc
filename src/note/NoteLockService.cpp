/*
 * Runs a note's lock from sealing its body to giving the plain text back. Locking and unlocking,
 * by PIN or by device prompt, both end in open(), which fills the key map and the draft map
 * together and then signals. While the entries exist, keepDraft() updates the plain draft and
 * saveDraft() also seals it into the note. relock(), removeLock() and closeDeletedNote() take both
 * entries out again. The two maps must change together, because isUnlocked() looks at the keys
 * while draftText() and removeLock() look at the drafts.
 */
#include "NoteLockService.h"

#include "model/Note.h"
#include "platform/DeviceAuthenticator.h"
#include "platform/UuidText.h"
#include "platform/crypto/AesGcm.h"
#include "platform/crypto/KeyDerivation.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/keychain/KeychainStore.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcNoteLock, "quillet.notelock")

namespace {

std::optional<SecretKey> newContentKey()
{
    std::optional<QByteArray> bytes = SecureRandom::bytes(AesGcm::KeySize);
    if (!bytes)
        return std::nullopt;
    SecretKey key(*bytes);
    // The raw bytes are wiped once the key object is built, so this buffer does not leave a second
    // copy of the key in memory.
    SecretKey::wipe(*bytes);
    return key;
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError() has a meaning only after
    // it. Bytes that are not valid UTF-8 fail the whole read instead of showing up as replacement
    // characters in the draft.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString NoteLockService::keychainService()
{
    // Keys are stored, looked up and removed under this name; changing it would leave notes locked
    // through the device prompt without their key.
    return QStringLiteral("com.quillet.app.notelock");
}

QString NoteLockService::pinMethod()
{
    return QStringLiteral("pin");
}

QString NoteLockService::biometricMethod()
{
    return QStringLiteral("biometric");
}

NoteLockService &NoteLockService::shared()
{
    static NoteLockService instance;
    return instance;
}

NoteLockService::NoteLockService(QObject *parent)
    : QObject(parent), m_authenticator(std::make_shared<DeviceAuthenticator>())
{
}

NoteLockService::~NoteLockService() = default;

void NoteLockService::setAuthenticator(std::shared_ptr<DeviceAuthenticator> authenticator)
{
    // Null brings back the default authenticator, so m_authenticator is never null and the methods
    // below use it without a check.
    m_authenticator = authenticator ? std::move(authenticator) : std::make_shared<DeviceAuthenticator>();
}

bool NoteLockService::isUnlocked(const Note *note) const
{
    return !note->isLocked() || m_unlockedKeys.contains(note->id());
}

QString NoteLockService::draftText(const Note *note) const
{
    return m_unlockedDrafts.value(note->id());
}

bool NoteLockService::enableLock(Note *note, const QString &pin)
{
    // Every step that can fail runs before the note is touched.
    const QString body = note->content();
    std::optional<SecretKey> contentKey = newContentKey();
    if (!contentKey)
        return false;
    const std::optional<QByteArray> sealedBody = AesGcm::seal(body.toUtf8(), *contentKey);
    if (!sealedBody)
        return false;
    const std::optional<QByteArray> salt = SecureRandom::bytes(saltSize);
    if (!salt)
        return false;
    // The PIN does not seal the body itself. It yields a second key that seals only the content
    // key, and the salt has to be stored with the note because unlock() needs it to derive that
    // key again.
    const std::optional<SecretKey> keyEncryptionKey = deriveKey(pin, *salt);
    if (!keyEncryptionKey)
        return false;
    const std::optional<QByteArray> wrapped = AesGcm::seal(contentKey->bytes(), *keyEncryptionKey);
    if (!wrapped)
        return false;

    note->setEncryptedContent(*sealedBody);
    note->setLockSalt(*salt);
    note->setWrappedKey(*wrapped);
    note->setLockMethod(pinMethod());
    note->setIsLocked(true);
    note->setContent(QString());
    // Comes after the fields are set, because open() signals at once and a listener asking for the
    // state must already find the note locked and its content empty.
    open(note->id(), std::move(*contentKey), body);
    return true;
}

bool NoteLockService::unlock(Note *note, const QString &pin)
{
    const std::optional<QByteArray> salt = note->lockSalt();
    const std::optional<QByteArray> wrapped = note->wrappedKey();
    if (!salt || !wrapped)
        return false;
    const std::optional<SecretKey> keyEncryptionKey = deriveKey(pin, *salt);
    if (!keyEncryptionKey)
        return false;
    // This is the PIN check: a wrong PIN derives a different key, AES-GCM's authentication fails,
    // and no content key comes out. No PIN or hash of it is compared.
    std::optional<QByteArray> rawKey = AesGcm::open(*wrapped, *keyEncryptionKey);
    if (!rawKey)
        return false;
    SecretKey contentKey(*rawKey);
    SecretKey::wipe(*rawKey);
    // The key is passed along because the map has no entry for it yet; the note is opened only
    // once its body has decrypted as well.
    const std::optional<QString> text = decrypt(note, &contentKey);
    if (!text)
        return false;
    open(note->id(), std::move(contentKey), *text);
    return true;
}

void NoteLockService::enableBiometrics(Note *note, QObject *context, std::function<void(bool)> done)
{
    const QString body = note->content();
    QPointer<Note> target(note);
    authenticate(qtTrId("lock.biometric.lockPrompt"), this,
                 [this, target, body, context = QPointer<QObject>(context), done = std::move(done)](bool confirmed) {
                     bool locked = false;
                     if (confirmed && target) {
                         std::optional<SecretKey> contentKey = newContentKey();
                         const std::optional<QByteArray> sealedBody =
                             contentKey ? AesGcm::seal(body.toUtf8(), *contentKey) : std::nullopt;
                         // The key has to be in the keychain before the plain content is cleared,
                         // since the note itself holds no copy of it. If sealing or storing fails,
                         // the note stays as it was.
                         if (sealedBody && storeKey(*contentKey, UuidText::format(target->id()))) {
                             target->setEncryptedContent(*sealedBody);
                             target->setLockMethod(biometricMethod());
                             target->setIsLocked(true);
                             // Without salt and wrapped key, unlock() turns every PIN down for
                             // this note, leaving the keychain as the one way in.
                             target->setLockSalt(std::nullopt);
                             target->setWrappedKey(std::nullopt);
                             target->setContent(QString());
                             open(target->id(), std::move(*contentKey), body);
                             locked = true;
                         }
                     }
                     // The prompt is tied to the service, and context guards only the callback: if
                     // the screen closes meanwhile, the note is still locked, but done is not
                     // called.
                     if (context)
                         done(locked);
                 });
}

void NoteLockService::unlockWithBiometrics(Note *note, QObject *context, std::function<void(bool)> done)
{
    QPointer<Note> target(note);
    authenticate(qtTrId("lock.biometricPrompt"), this,
                 [this, target, context = QPointer<QObject>(context), done = std::move(done)](bool confirmed) {
                     bool opened = false;
                     if (confirmed && target) {
                         std::optional<SecretKey> key = loadKey(UuidText::format(target->id()));
                         const std::optional<QString> text = key ? decrypt(target, &*key) : std::nullopt;
                         if (text) {
                             open(target->id(), std::move(*key), *text);
                             opened = true;
                         }
                     }
                     if (context)
                         done(opened);
                 });
}

void NoteLockService::saveDraft(Note *note, const QString &text)
{
    const auto key = m_unlockedKeys.constFind(note->id());
    if (key == m_unlockedKeys.constEnd())
        return;
    // Runs before sealing, so the draft in memory is the new text even when the seal fails.
    keepDraft(note, text);
    if (const std::optional<QByteArray> sealed = AesGcm::seal(text.toUtf8(), *key))
        note->setEncryptedContent(*sealed);
    else
        qCWarning(lcNoteLock) << "a draft could not be sealed; the note keeps its previous sealed body";
    // Removes plain text that reached the content of the locked note by another way.
    note->setContent(QString());
}

void NoteLockService::keepDraft(const Note *note, const QString &text)
{
    const auto draft = m_unlockedDrafts.find(note->id());
    // An unchanged text sends no signal, so the regular saves of a draft that setDraft() already
    // handed over do not wake the listeners again.
    if (draft == m_unlockedDrafts.end() || *draft == text)
        return;
    *draft = text;
    Q_EMIT draftChanged(note->id());
}

// Drops the draft without sealing it, so edits given only to keepDraft() are lost unless
// saveDraft() ran before. NoteLockController::relockNow() flushes first for this reason.
void NoteLockService::relock(Note *note)
{
    const bool wasOpen = m_unlockedKeys.remove(note->id());
    m_unlockedDrafts.remove(note->id());
    if (wasOpen)
        Q_EMIT lockStateChanged(note->id());
}

bool NoteLockService::removeLock(Note *note)
{
    const auto draft = m_unlockedDrafts.constFind(note->id());
    if (draft == m_unlockedDrafts.constEnd())
        return false;
    // The draft is copied back before its map entry goes, as the iterator points into that map.
    // The signal comes last, when the note already reads as not locked.
    note->setContent(*draft);
    note->setIsLocked(false);
    note->setLockMethod(std::nullopt);
    note->setEncryptedContent(std::nullopt);
    note->setLockSalt(std::nullopt);
    note->setWrappedKey(std::nullopt);
    // Runs for both lock methods without asking which one the note used.
    deleteKeyInBackground(UuidText::format(note->id()));
    m_unlockedKeys.remove(note->id());
    m_unlockedDrafts.remove(note->id());
    Q_EMIT lockStateChanged(note->id());
    return true;
}

void NoteLockService::forgetNote(const QUuid &noteId)
{
    closeDeletedNote(noteId);
    removeKeychainItem(noteId);
}

void NoteLockService::closeDeletedNote(const QUuid &noteId)
{
    const bool wasOpen = m_unlockedKeys.remove(noteId);
    m_unlockedDrafts.remove(noteId);
    if (wasOpen)
        Q_EMIT lockStateChanged(noteId);
}

void NoteLockService::removeKeychainItem(const QUuid &noteId)
{
    deleteKeyInBackground(UuidText::format(noteId));
}

bool NoteLockService::canUseBiometrics() const
{
    return m_authenticator->canUseBiometrics();
}

QString NoteLockService::biometryName() const
{
    return m_authenticator->biometryName();
}

void NoteLockService::authenticate(const QString &reason, QObject *context, std::function<void(bool)> done)
{
    // Held for the call, so a replaced authenticator finishes its prompt.
    std::shared_ptr<DeviceAuthenticator> authenticator = m_authenticator;
    authenticator->authenticate(reason, context, [authenticator, done = std::move(done)](bool ok) { done(ok); });
}

// The iteration count is not stored in the note, so changing pbkdf2Iterations would make the same
// PIN and salt give another key, and notes already locked with a PIN would no longer open.
std::optional<SecretKey> NoteLockService::deriveKey(const QString &pin, const QByteArray &salt) const
{
    QByteArray password = pin.toUtf8();
    std::optional<SecretKey> key = KeyDerivation::pbkdf2Sha256(password, salt, pbkdf2Iterations, AesGcm::KeySize);
    SecretKey::wipe(password);
    return key;
}

std::optional<QString> NoteLockService::decrypt(const Note *note, const SecretKey *key) const
{
    const std::optional<QByteArray> sealed = note->encryptedContent();
    if (!sealed)
        return std::nullopt;
    // A null key means the one cached for an open note; a closed note then gives no text.
    if (!key) {
        const auto cached = m_unlockedKeys.constFind(note->id());
        if (cached == m_unlockedKeys.constEnd())
            return std::nullopt;
        key = &*cached;
    }
    const std::optional<QByteArray> plain = AesGcm::open(*sealed, *key);
    if (!plain)
        return std::nullopt;
    return decodeUtf8(*plain);
}

void NoteLockService::open(const QUuid &noteId, SecretKey key, const QString &draft)
{
    // Both maps are filled before the signal, because listeners call isUnlocked() and draftText()
    // from it. An entry already there for the note is replaced.
    m_unlockedKeys.insert(noteId, std::move(key));
    m_unlockedDrafts.insert(noteId, draft);
    Q_EMIT lockStateChanged(noteId);
}

bool NoteLockService::storeKey(const SecretKey &key, const QString &account) const
{
    const KeychainStore store(keychainService());
    // An item left under this account is removed first, so the write does not meet an older key of
    // the same note.
    store.remove(account);
    return store.writeData(account, key.bytes().toByteArray());
}

std::optional<SecretKey> NoteLockService::loadKey(const QString &account) const
{
    KeychainResult result = KeychainStore(keychainService()).lookupData(account);
    // A missing and an empty item count alike as no key, which unlockWithBiometrics() reports as
    // false.
    if (!result.found() || result.data.isEmpty())
        return std::nullopt;
    SecretKey key(result.data);
    SecretKey::wipe(result.data);
    return key;
}

void NoteLockService::deleteKeyInBackground(const QString &account)
{
    // Sent without waiting: the keychain may take its time, the note is
    // already free of its lock either way. The key leaves the keychain in use
    // now, the one that kept it, also when another takes its place before the
    // removal runs (as a test's keychain does when the test ends).
    const std::shared_ptr<KeychainBackend> keychain = KeychainStore::backend();
    const QString service = keychainService();
    // The job captures its values and not the service, so it may run after the service is gone.
    QThreadPool::globalInstance()->start([keychain, service, account] { keychain->remove(service, account); });
}
