#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The decoded reply of Google's token endpoint. "access_token" (a text that is
// not empty) and "expires_in" (a whole number of seconds above 0) are required; the other keys are
// optional and must be texts when present.
struct TokenResponse
{
    QString accessToken;
    qint64 expiresIn = 0;
    std::optional<QString> refreshToken;
    std::optional<QString> tokenType;
    std::optional<QString> scope;

    // None when the body is not such a JSON object.
    static std::optional<TokenResponse> fromJson(const QByteArray &body);
};
