/*
 * Gives access to one service's items through a backend shared by the whole process. Text passes
 * through UTF-8 in lookup(), read() and write(), while lookupData() and writeData() hand the bytes
 * on unchanged. Each call fetches the backend anew, so a replacement takes effect at once, even
 * for existing stores.
 */
#include "KeychainStore.h"

#include "SecretServiceKeychainBackend.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>

namespace {

// Both live for the whole process and are never destroyed: keychain writes run on worker threads
// that may still be finishing while static objects are torn down at exit.
QMutex &backendMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

std::shared_ptr<KeychainBackend> &backendSlot()
{
    static auto *backend = new std::shared_ptr<KeychainBackend>;
    return *backend;
}

std::optional<QString> decodeUtf8(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString does the decoding, so hasError() means something only after it.
    QString text = decoder(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString KeychainStore::applicationService()
{
    return QStringLiteral("com.quillet.app");
}

KeychainStore::KeychainStore(const QString &service) : m_service(service) {}

std::shared_ptr<KeychainBackend> KeychainStore::backend()
{
    QMutexLocker lock(&backendMutex());
    std::shared_ptr<KeychainBackend> &slot = backendSlot();
    // Created on first need, so a test that calls setBackend() beforehand never makes the real
    // one.
    if (!slot)
        slot = std::make_shared<SecretServiceKeychainBackend>();
    return slot;
}

void KeychainStore::setBackend(std::shared_ptr<KeychainBackend> backend)
{
    QMutexLocker lock(&backendMutex());
    // A null pointer brings back the default at the next call; calls under way keep the old
    // backend alive through their own pointer.
    backendSlot() = std::move(backend);
}

KeychainResult KeychainStore::lookup(const QString &account) const
{
    // The mutex guards only the slot and is free again here, so a slow keychain does not hold up
    // other threads.
    KeychainResult result = backend()->read(m_service, account);
    // Bytes that are not valid UTF-8 count as no item, so read() can rely on its own decoding
    // succeeding.
    if (result.found() && !decodeUtf8(result.data))
        return {KeychainResult::Status::NotFound, {}};
    return result;
}

std::optional<QString> KeychainStore::read(const QString &account) const
{
    const KeychainResult result = lookup(account);
    if (!result.found())
        return std::nullopt;
    return decodeUtf8(result.data);
}

bool KeychainStore::write(const QString &account, const QString &value) const
{
    return backend()->write(m_service, account, value.toUtf8());
}

bool KeychainStore::remove(const QString &account) const
{
    return backend()->remove(m_service, account);
}

KeychainResult KeychainStore::lookupData(const QString &account) const
{
    return backend()->read(m_service, account);
}

bool KeychainStore::writeData(const QString &account, const QByteArray &data) const
{
    return backend()->write(m_service, account, data);
}
