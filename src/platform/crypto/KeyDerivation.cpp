/*
 * Derives a key into a temporary buffer, moves it into a SecretKey and wipes the buffer on success
 * and failure alike.
 */
#include "KeyDerivation.h"

#include "CryptoLog.h"
#include "CryptoTestSeam.h"

#include <QByteArray>
#include <openssl/evp.h>

std::optional<SecretKey> KeyDerivation::pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations,
                                                     int keyLength)
{
    // Checked before the allocation, so a zero or negative length never reaches QByteArray or
    // OpenSSL.
    if (iterations < 1 || keyLength < 1 || CryptoTestSeam::derivationFails())
        return std::nullopt;
    QByteArray out(keyLength, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.data()), int(salt.size()), iterations,
                                     EVP_sha256(), keyLength, reinterpret_cast<unsigned char *>(out.data()));
    if (ok != 1) {
        qCWarning(lcCrypto) << "key derivation failed";
        SecretKey::wipe(out);
        return std::nullopt;
    }
    // SecretKey copies the bytes, so the temporary can be wiped straight afterwards.
    SecretKey key(out);
    SecretKey::wipe(out);
    return key;
}
