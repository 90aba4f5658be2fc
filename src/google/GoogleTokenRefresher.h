#pragma once

#include "platform/store/Date.h"

#include <QObject>
#include <functional>
#include <optional>

class AppSettings;
class GoogleAuthService;
class ModelContext;

// The one place that hands out a usable Google access token from the settings
// record: the stored token while its expiry has not passed, else a fresh one
// from the refresh token. A token with no stored expiry is trusted by the
// calendar synchronisation and refreshed first by the other readers. A refresh stores the
// new access token, its expiry (now + its lifetime) and, when Google rotated
// it, the new refresh token, then saves. A failed refresh stores nothing.
class GoogleTokenRefresher : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const std::optional<QString> &accessToken)>;
    // What a stored token without an expiry is worth.
    enum class MissingExpiry { Trust, Refresh };

    explicit GoogleTokenRefresher(GoogleAuthService &auth, QObject *parent = nullptr);

    void setClock(std::function<Date()> clock) { m_clock = std::move(clock); }

    // done runs on the main thread, at once when no refresh is needed, and
    // not at all once context is gone.
    void validAccessToken(AppSettings *settings, ModelContext *context, QObject *receiver, Done done,
                          MissingExpiry missingExpiry = MissingExpiry::Refresh);

private:
    GoogleAuthService &m_auth;
    std::function<Date()> m_clock;
};
