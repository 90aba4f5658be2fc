#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

// Lets tests decide what the secure random generator returns and make the key
// derivation or the cipher fail, so the paths that must never seal under a
// bad key or nonce can be driven. Production code never sets anything here.
class CryptoTestSeam
{
public:
    // Gives the bytes of one random draw of that length, or none for a failed draw.
    using RandomSource = std::function<std::optional<QByteArray>(int count)>;

    static void setRandomSource(RandomSource source);
    static void setDerivationFails(bool fails);
    static void setCipherFails(bool fails);
    // Back to OpenSSL for everything.
    static void reset();

    static const RandomSource &randomSource();
    static bool derivationFails();
    static bool cipherFails();
};
