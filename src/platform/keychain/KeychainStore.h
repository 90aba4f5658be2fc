#pragma once

#include "KeychainBackend.h"

#include <QString>
#include <memory>
#include <optional>

// One UTF-8 text (or, for binary items, raw bytes) per account name in the keychain, under one fixed service
// name. The application's own items use applicationService(); other features
// keep theirs under a service of their own (the Google tokens under
// "com.quillet.app.google", the note lock keys under "com.quillet.app.notelock").
//
// Every store talks to one process-wide backend: the desktop keychain unless
// setBackend() put another in its place (tests use an in-memory one).
class KeychainStore
{
public:
    // The service of the application's own items. Never changes between
    // versions: machines that rely on a fallback identifier would get a new one.
    static QString applicationService();

    explicit KeychainStore(const QString &service = applicationService());

    QString service() const { return m_service; }

    // The stored text, or none when there is no item, its data is not valid
    // UTF-8, or the keychain is unavailable.
    std::optional<QString> read(const QString &account) const;
    // Like read(), telling a missing item from an unavailable keychain; an item
    // whose data is not valid UTF-8 counts as not found.
    KeychainResult lookup(const QString &account) const;
    // Replaces whatever the account held; false when the value was not stored.
    bool write(const QString &account, const QString &value) const;
    bool remove(const QString &account) const;

    // Binary items (the note lock's content keys): the bytes as stored.
    KeychainResult lookupData(const QString &account) const;
    bool writeData(const QString &account, const QByteArray &data) const;

    static std::shared_ptr<KeychainBackend> backend();
    // Puts a backend in place of the desktop keychain; nullptr goes back to it.
    static void setBackend(std::shared_ptr<KeychainBackend> backend);

private:
    QString m_service;
};
