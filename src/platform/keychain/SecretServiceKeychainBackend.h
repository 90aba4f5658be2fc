#pragma once

#include "KeychainBackend.h"

#include <QThread>
#include <functional>
#include <memory>

class QObject;

// The desktop keychain (Secret Service, or KWallet where that is what runs),
// through QtKeychain. The keychain's jobs run on a thread of their own, so a
// caller on any thread, the GUI thread included, only waits: at most
// timeoutMs, after which the keychain counts as unavailable for that call.
class SecretServiceKeychainBackend : public KeychainBackend
{
public:
    static constexpr int kDefaultTimeoutMs = 2000;

    explicit SecretServiceKeychainBackend(int timeoutMs = kDefaultTimeoutMs);
    ~SecretServiceKeychainBackend() override;

    KeychainResult read(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &data) override;
    bool remove(const QString &service, const QString &account) override;

    struct PendingCall;

private:
    // Starts a job on the keychain thread and waits for its result.
    KeychainResult run(const std::function<void(const std::shared_ptr<PendingCall> &)> &start);

    int m_timeoutMs;
    QThread m_thread;
    QObject *m_worker;
};
