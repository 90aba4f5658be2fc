#include "TokenResponse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// Absent or null gives none; another type than text fails.
bool readOptionalText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

std::optional<TokenResponse> TokenResponse::fromJson(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue accessToken = object.value(QStringLiteral("access_token"));
    const QJsonValue expiresIn = object.value(QStringLiteral("expires_in"));
    if (!accessToken.isString() || !expiresIn.isDouble())
        return std::nullopt;
    // A token that is empty or already spent is no token.
    const double seconds = expiresIn.toDouble();
    if (accessToken.toString().isEmpty() || seconds <= 0 || seconds != std::floor(seconds) || seconds > 1e12)
        return std::nullopt;
    TokenResponse response;
    response.accessToken = accessToken.toString();
    response.expiresIn = qint64(seconds);
    if (!readOptionalText(object, QStringLiteral("refresh_token"), response.refreshToken)
        || !readOptionalText(object, QStringLiteral("token_type"), response.tokenType)
        || !readOptionalText(object, QStringLiteral("scope"), response.scope))
        return std::nullopt;
    return response;
}
