#pragma once

#include <QObject>
#include <QThreadPool>
#include <optional>

// The Google account's OAuth tokens. They live in the keychain (service
// "com.quillet.app.google"), never in the store: the settings record's token
// accessors read the copy held here, loaded once at start-up off the main
// thread (a keychain that never answers must not hold up the window), and
// every change is written through to the keychain on a worker thread, in
// order, so callers never wait for it. Until the load has finished both
// tokens read as absent; a token set meanwhile is kept over the loaded one.
class GoogleTokenStore : public QObject
{
    Q_OBJECT

public:
    static GoogleTokenStore &shared();

    static QString keychainService();

    // Reads both tokens from the keychain (at most the keychain's own time-out).
    void load();
    // Reads them on the keychain's worker thread, after any pending write, and
    // emits loaded() on the main thread. Once per run; later calls do nothing.
    void loadInBackground();
    bool isLoaded() const { return m_loaded; }

    std::optional<QString> accessToken() const { return m_accessToken; }
    std::optional<QString> refreshToken() const { return m_refreshToken; }
    void setAccessToken(const std::optional<QString> &token);
    void setRefreshToken(const std::optional<QString> &token);

    // Blocks until every pending keychain write has finished (tests, quit).
    void waitForWrites();

Q_SIGNALS:
    void loaded();

private:
    GoogleTokenStore() = default;
    void finishLoading(const std::optional<QString> &accessToken, const std::optional<QString> &refreshToken);
    void writeThrough(const QString &account, const std::optional<QString> &token);

    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    QThreadPool m_writer;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_accessTokenSet = false;
    bool m_refreshTokenSet = false;
};
