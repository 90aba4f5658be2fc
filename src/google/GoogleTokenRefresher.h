#pragma once

#include "platform/store/Date.h"

#include <QObject>
#include <functional>
#include <optional>

class AppSettings;
class GoogleAuthService;
class ModelContext;

// The one place that hands out a usable Google access token from the settings
// record: the stored token while its expiry has not passed (or when no expiry
// is stored), else a fresh one from the refresh token. A refresh stores the
// new access token, its expiry (now + its lifetime) and, when Google rotated
// it, the new refresh token, then saves. A failed refresh stores nothing.
class GoogleTokenRefresher : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const std::optional<QString> &accessToken)>;

    explicit GoogleTokenRefresher(GoogleAuthService &auth, QObject *parent = nullptr);

    void setClock(std::function<Date()> clock) { m_clock = std::move(clock); }

    // done runs on the main thread, at once when no refresh is needed, and
    // not at all once context is gone.
    void validAccessToken(AppSettings *settings, ModelContext *context, QObject *receiver, Done done);

private:
    GoogleAuthService &m_auth;
    std::function<Date()> m_clock;
};
