#pragma once

#include "SecretKey.h"

#include <QByteArrayView>
#include <optional>

// PBKDF2 with HMAC-SHA256 (OpenSSL's PKCS5_PBKDF2_HMAC).
class KeyDerivation
{
public:
    // None when OpenSSL reports a failure or the arguments are out of range.
    static std::optional<SecretKey> pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations,
                                                 int keyLength);
};
