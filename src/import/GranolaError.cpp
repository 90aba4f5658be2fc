#include "GranolaError.h"

QString GranolaError::description() const
{
    switch (kind) {
    case Kind::None: return {};
    case Kind::NotConfigured: return qtTrId("granola.import.error.notConfigured");
    case Kind::InvalidUrl: return QStringLiteral("Invalid URL");
    case Kind::Network: return QStringLiteral("Network error: ") + message;
    case Kind::Unauthorized: return QStringLiteral("Invalid API Key. Please check your Granola API key.");
    case Kind::RateLimited: return QStringLiteral("Rate limited. Please wait a moment and try again.");
    case Kind::Transport:
    case Kind::Decode: return message;
    }
    return message;
}
