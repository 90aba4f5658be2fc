#pragma once

#include "SecretKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// AES-256-GCM in its combined form: 12-byte nonce | ciphertext | 16-byte tag,
// no associated data.
class AesGcm
{
public:
    static constexpr int KeySize = 32;
    static constexpr int NonceSize = 12;
    static constexpr int TagSize = 16;
    static constexpr int Overhead = NonceSize + TagSize;

    // Seals under a fresh random nonce; none on any failure (never plaintext).
    static std::optional<QByteArray> seal(QByteArrayView plaintext, const SecretKey &key);
    // Seals under the given nonce; for known-answer tests only, a nonce must
    // never be used twice with one key.
    static std::optional<QByteArray> sealWithNonce(QByteArrayView plaintext, const SecretKey &key,
                                                   QByteArrayView nonce);
    // Opens a combined value; none when it is shorter than Overhead, the key
    // has the wrong size or the tag does not match.
    static std::optional<QByteArray> open(QByteArrayView sealed, const SecretKey &key);
};
