#pragma once

#include <QString>
#include <optional>

// Proof Key for Code Exchange (RFC 7636, method S256).
namespace GooglePkce {

// 32 random bytes from the secure generator in Base64URL without padding: 43
// characters of A-Z, a-z, 0-9, "-" and "_". None when the generator fails.
std::optional<QString> makeCodeVerifier();

// The Base64URL form without padding of the SHA-256 of the verifier's UTF-8.
QString codeChallenge(const QString &verifier);

// 16 random bytes (128 bits) in the same form, for the "state" parameter.
std::optional<QString> makeState();

} // namespace GooglePkce
