#pragma once

#include <QString>

// Why a Granola request or run failed, with the text the user reads.
struct GranolaError
{
    enum class Kind {
        None,
        NotConfigured, // no usable API address in the service settings; nothing was sent
        InvalidUrl,
        Network,      // an HTTP status other than 200, 401 and 429, or a reply that is not HTTP
        Unauthorized, // 401
        RateLimited,  // 429
        Transport,    // no status at all: no connection, timeout, TLS failure, cancellation
        Decode,       // a 200 whose body is not the expected record
    };

    Kind kind = Kind::None;
    QString message; // Network: "HTTP 404"; Transport and Decode: what went wrong, in the interface's language

    bool isError() const { return kind != Kind::None; }
    // The localised description shown to the user.
    QString description() const;
};
