/*
 * Serves the tokens from memory and keeps the keychain in step behind them. Setters change the
 * member at once and queue the keychain call on m_writer, whose single thread runs jobs in the
 * order they were queued. loadInBackground() queues its read there too, then passes the result to
 * finishLoading() on the store's own thread.
 */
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
        // With more threads, an older write could finish after a newer one and leave the old token
        // stored.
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
    // Otherwise the read could miss a token that is still waiting to be written.
    waitForWrites();
    const KeychainStore keychain(keychainService());
    m_accessToken = keychain.read(kAccessAccount);
    m_refreshToken = keychain.read(kRefreshAccount);
    m_loaded = true;
    Q_EMIT loaded();
}

void GoogleTokenStore::loadInBackground()
{
    if (m_loaded || m_loading)
        return;
    m_loading = true;
    // Tokens set earlier have their writes queued ahead of this read; only those set from here on
    // must win over it.
    m_accessTokenSet = m_refreshTokenSet = false;
    m_writer.start(QRunnable::create([this] {
        const KeychainStore keychain(keychainService());
        const std::optional<QString> access = keychain.read(kAccessAccount);
        const std::optional<QString> refresh = keychain.read(kRefreshAccount);
        // Queued so that the members change only on the store's thread, never on the worker.
        QMetaObject::invokeMethod(
            this, [this, access, refresh] { finishLoading(access, refresh); }, Qt::QueuedConnection);
    }));
}

void GoogleTokenStore::finishLoading(const std::optional<QString> &accessToken,
                                     const std::optional<QString> &refreshToken)
{
    // A token set during the load was queued after the read, so the loaded value is the older one.
    if (!m_accessTokenSet)
        m_accessToken = accessToken;
    if (!m_refreshTokenSet)
        m_refreshToken = refreshToken;
    m_loading = false;
    m_loaded = true;
    Q_EMIT loaded();
}

void GoogleTokenStore::setAccessToken(const std::optional<QString> &token)
{
    m_accessToken = token;
    // Set for an absent token as well, so a sign-out during the load is not undone.
    m_accessTokenSet = true;
    writeThrough(kAccessAccount, token);
}

void GoogleTokenStore::setRefreshToken(const std::optional<QString> &token)
{
    m_refreshToken = token;
    m_refreshTokenSet = true;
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
