#include "GooglePkce.h"

#include "platform/crypto/SecureRandom.h"

#include <QCryptographicHash>

namespace {

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QString> randomText(int byteCount)
{
    const std::optional<QByteArray> bytes = SecureRandom::bytes(byteCount);
    if (!bytes)
        return std::nullopt;
    return base64Url(*bytes);
}

} // namespace

std::optional<QString> GooglePkce::makeCodeVerifier()
{
    return randomText(32);
}

std::optional<QString> GooglePkce::makeState()
{
    return randomText(16);
}

QString GooglePkce::codeChallenge(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}
