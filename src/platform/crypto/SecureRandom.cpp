/*
 * Draws random bytes from the test source when one is set, otherwise from OpenSSL, and defines the
 * logging category the crypto code shares.
 */
#include "SecureRandom.h"

#include "CryptoLog.h"
#include "CryptoTestSeam.h"

#include <openssl/rand.h>

Q_LOGGING_CATEGORY(lcCrypto, "quillet.crypto")

std::optional<QByteArray> SecureRandom::bytes(int count)
{
    if (count < 0)
        return std::nullopt;
    if (const auto &source = CryptoTestSeam::randomSource()) {
        std::optional<QByteArray> drawn = source(count);
        // A draw of the wrong length counts as failed, so callers always get exactly count bytes.
        if (drawn && drawn->size() != count)
            return std::nullopt;
        return drawn;
    }
    QByteArray buffer(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(buffer.data()), count) != 1) {
        qCWarning(lcCrypto) << "secure random generator failed";
        return std::nullopt;
    }
    return buffer;
}
