#pragma once

#include "platform/crypto/SecretKey.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class DeviceAuthenticator;
class Note;

// The lock of single notes. A locked note's body is stored only sealed
// (AES-256-GCM under a random content key of its own). The content key is
// either wrapped under a key derived from a six-digit PIN and kept in the
// note, or kept in the keychain behind a device-owner prompt.
//
// The keys and plain texts of the notes opened in this run live in two maps
// in memory and nowhere else, so every locked note is closed after a restart.
// Screens never see keys or ciphertext: they ask whether a note is open, read
// and save its draft here, and follow lockStateChanged(). No operation saves
// the model context; callers do. Main thread only.
class NoteLockService : public QObject
{
    Q_OBJECT

public:
    static constexpr int pbkdf2Iterations = 200000;
    static constexpr int saltSize = 16;
    static QString keychainService();
    static QString pinMethod();
    static QString biometricMethod();

    static NoteLockService &shared();

    explicit NoteLockService(QObject *parent = nullptr);
    ~NoteLockService() override;

    // Puts another device-owner authenticator in place (tests use a fake).
    void setAuthenticator(std::shared_ptr<DeviceAuthenticator> authenticator);

    // True when the note is not locked, or is locked and open in this run.
    bool isUnlocked(const Note *note) const;
    // The plain text of an open note; "" for any other.
    QString draftText(const Note *note) const;

    // Locks the note with the PIN and leaves it open; false leaves it unchanged.
    bool enableLock(Note *note, const QString &pin);
    // Opens a PIN-locked note; false (wrong PIN, damaged fields) changes nothing.
    bool unlock(Note *note, const QString &pin);

    // Asynchronous forms for the device-owner method. done runs on context's
    // thread, only while context lives, with the outcome.
    void enableBiometrics(Note *note, QObject *context, std::function<void(bool)> done);
    void unlockWithBiometrics(Note *note, QObject *context, std::function<void(bool)> done);

    // Keeps the edited text of an open note and reseals it; nothing for a note
    // that is not open.
    void saveDraft(Note *note, const QString &text);
    // Keeps the text being edited in an open note as its draft, for readers
    // of draftText(), without sealing it yet (the next saveDraft() does);
    // nothing for a note that is not open.
    void keepDraft(const Note *note, const QString &text);
    // Closes an open note; its fields stay as they are.
    void relock(Note *note);
    // Writes the draft back as the body and drops every trace of the lock;
    // false, changing nothing, when the note is not open.
    bool removeLock(Note *note);
    // A deleted note: drops its key and draft and its keychain item.
    void forgetNote(const QUuid &noteId);
    // A note being deleted: closes it, dropping its key and draft. Its keychain
    // item stays for removeKeychainItem() once the store holds the deletion: a
    // deletion the store refuses may bring the note back.
    void closeDeletedNote(const QUuid &noteId);
    // Removes the keychain item of the note's key, without waiting for the keychain.
    static void removeKeychainItem(const QUuid &noteId);

    bool canUseBiometrics() const;
    QString biometryName() const;
    void authenticate(const QString &reason, QObject *context, std::function<void(bool)> done);

Q_SIGNALS:
    // A note was opened, closed, locked or freed of its lock.
    void lockStateChanged(const QUuid &noteId);
    // The draft of an open note changed (a screen showing it takes it up).
    void draftChanged(const QUuid &noteId);

private:
    std::optional<SecretKey> deriveKey(const QString &pin, const QByteArray &salt) const;
    std::optional<QString> decrypt(const Note *note, const SecretKey *key) const;
    void open(const QUuid &noteId, SecretKey key, const QString &draft);
    bool storeKey(const SecretKey &key, const QString &account) const;
    std::optional<SecretKey> loadKey(const QString &account) const;
    static void deleteKeyInBackground(const QString &account);

    std::shared_ptr<DeviceAuthenticator> m_authenticator;
    QHash<QUuid, SecretKey> m_unlockedKeys;
    QHash<QUuid, QString> m_unlockedDrafts;
};
