#pragma once

#include <QObject>
#include <QThreadPool>
#include <optional>

// The Google account's OAuth tokens. They live in the keychain (service
// "com.quillet.app.google"), never in the store: the settings record's token
// accessors read the copy held here, loaded once at start-up, and every change
// is written through to the keychain on a worker thread, in order, so callers
// never wait for it.
class GoogleTokenStore : public QObject
{
    Q_OBJECT

public:
    static GoogleTokenStore &shared();

    static QString keychainService();

    // Reads both tokens from the keychain (at most the keychain's own time-out).
    void load();

    std::optional<QString> accessToken() const { return m_accessToken; }
    std::optional<QString> refreshToken() const { return m_refreshToken; }
    void setAccessToken(const std::optional<QString> &token);
    void setRefreshToken(const std::optional<QString> &token);

    // Blocks until every pending keychain write has finished (tests, quit).
    void waitForWrites();

private:
    GoogleTokenStore() = default;
    void writeThrough(const QString &account, const std::optional<QString> &token);

    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    QThreadPool m_writer;
};
