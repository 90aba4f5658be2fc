#include "GoogleSignInRecord.h"

#include "model/AppSettings.h"

namespace {

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isWholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

} // namespace

bool GoogleSignInRecord::store(AppSettings *settings, const QVariantMap &userInfo, const Date &now)
{
    const QVariant accessToken = userInfo.value(QStringLiteral("accessToken"));
    const QVariant refreshToken = userInfo.value(QStringLiteral("refreshToken"));
    const QVariant email = userInfo.value(QStringLiteral("email"));
    const QVariant expiresIn = userInfo.value(QStringLiteral("expiresIn"));
    if (!settings || !isText(accessToken) || !isText(refreshToken) || !isText(email) || !isWholeNumber(expiresIn))
        return false;
    settings->setGoogleAccessToken(accessToken.toString());
    const QString refresh = refreshToken.toString();
    settings->setGoogleRefreshToken(refresh.isEmpty() ? std::nullopt : std::optional<QString>(refresh));
    settings->setGoogleTokenExpiry(now.addingTimeInterval(expiresIn.toDouble()));
    settings->setGoogleEmail(email.toString());
    settings->setCalendarSyncEnabled(true);
    settings->setDriveSyncEnabled(false);
    settings->setEmailSyncEnabled(false);
    settings->setTasksSyncEnabled(false);
    return true;
}

void GoogleSignInRecord::clear(AppSettings *settings)
{
    if (!settings)
        return;
    settings->setGoogleAccessToken(std::nullopt);
    settings->setGoogleRefreshToken(std::nullopt);
    settings->setGoogleTokenExpiry(std::nullopt);
    settings->setGoogleEmail(std::nullopt);
    settings->setCalendarSyncEnabled(false);
    settings->setEmailSyncEnabled(false);
    settings->setDriveSyncEnabled(false);
    settings->setTasksSyncEnabled(false);
}
