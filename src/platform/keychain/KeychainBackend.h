#pragma once

#include <QByteArray>
#include <QString>

// What a keychain lookup found. Unavailable means the keychain could not be
// asked (no Secret Service, locked and not answering, timed out): callers that
// must keep a value stable fall back to a file of their own.
struct KeychainResult
{
    enum class Status { Found, NotFound, Unavailable };

    Status status = Status::NotFound;
    QByteArray data;

    bool found() const { return status == Status::Found; }
    bool unavailable() const { return status == Status::Unavailable; }
};

// A store of secrets: one byte string per (service, account) pair.
// Implementations are safe to call from any thread and never block for long:
// a keychain that does not answer in time counts as unavailable.
class KeychainBackend
{
public:
    virtual ~KeychainBackend() = default;

    virtual KeychainResult read(const QString &service, const QString &account) = 0;
    // Replaces whatever the account held; false when nothing was stored.
    virtual bool write(const QString &service, const QString &account, const QByteArray &data) = 0;
    // True when the item is gone afterwards (also when there was none).
    virtual bool remove(const QString &service, const QString &account) = 0;
};
