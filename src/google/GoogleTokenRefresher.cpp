#include "GoogleTokenRefresher.h"

#include "GoogleAuthService.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"

#include <QPointer>

GoogleTokenRefresher::GoogleTokenRefresher(GoogleAuthService &auth, QObject *parent)
    : QObject(parent), m_auth(auth), m_clock([] { return Date::now(); })
{
}

void GoogleTokenRefresher::validAccessToken(AppSettings *settings, ModelContext *context, QObject *receiver, Done done,
                                            MissingExpiry missingExpiry)
{
    const std::optional<QString> accessToken = settings ? settings->googleAccessToken() : std::nullopt;
    if (!accessToken) {
        done(std::nullopt);
        return;
    }
    const std::optional<Date> expiry = settings->googleTokenExpiry();
    if (expiry ? *expiry > m_clock() : missingExpiry == MissingExpiry::Trust) {
        done(accessToken);
        return;
    }
    const std::optional<QString> refreshToken = settings->googleRefreshToken();
    if (!refreshToken) {
        done(std::nullopt);
        return;
    }
    QPointer<AppSettings> record(settings);
    QPointer<ModelContext> store(context);
    m_auth.refreshAccessToken(*refreshToken, receiver,
                              [this, record, store, done = std::move(done)](const std::optional<TokenResponse> &reply) {
                                  if (!reply) {
                                      done(std::nullopt);
                                      return;
                                  }
                                  if (record && !record->isDeleted()) {
                                      record->setGoogleAccessToken(reply->accessToken);
                                      record->setGoogleTokenExpiry(
                                          m_clock().addingTimeInterval(double(reply->expiresIn)));
                                      if (reply->refreshToken)
                                          record->setGoogleRefreshToken(reply->refreshToken);
                                      if (store)
                                          store->save();
                                  }
                                  done(reply->accessToken);
                              });
}
