#pragma once

#include <QByteArray>
#include <optional>

// Bytes from OpenSSL's cryptographically secure generator.
class SecureRandom
{
public:
    // None when the generator reports a failure: callers must not go on with
    // a zero-filled buffer.
    static std::optional<QByteArray> bytes(int count);
};
