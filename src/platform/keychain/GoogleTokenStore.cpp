#include "GoogleTokenStore.h"

#include "KeychainStore.h"

#include <QCoreApplication>
#include <QRunnable>

namespace {
const QString kAccessAccount = QStringLiteral("accessToken");
const QString kRefreshAccount = QStringLiteral("refreshToken");
} // namespace

GoogleTokenStore &GoogleTokenStore::shared()
{
    static GoogleTokenStore *store = [] {
        auto *s = new GoogleTokenStore;
        s->m_writer.setMaxThreadCount(1);
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, s,
                             [s] { s->waitForWrites(); });
        return s;
    }();
    return *store;
}

QString GoogleTokenStore::keychainService()
{
    return QStringLiteral("com.quillet.app.google");
}

void GoogleTokenStore::load()
{
    waitForWrites();
    const KeychainStore keychain(keychainService());
    m_accessToken = keychain.read(kAccessAccount);
    m_refreshToken = keychain.read(kRefreshAccount);
}

void GoogleTokenStore::setAccessToken(const std::optional<QString> &token)
{
    m_accessToken = token;
    writeThrough(kAccessAccount, token);
}

void GoogleTokenStore::setRefreshToken(const std::optional<QString> &token)
{
    m_refreshToken = token;
    writeThrough(kRefreshAccount, token);
}

void GoogleTokenStore::writeThrough(const QString &account, const std::optional<QString> &token)
{
    m_writer.start(QRunnable::create([account, token] {
        const KeychainStore keychain(keychainService());
        if (token)
            keychain.write(account, *token);
        else
            keychain.remove(account);
    }));
}

void GoogleTokenStore::waitForWrites()
{
    m_writer.waitForDone();
}
