#include "GranolaError.h"

#include <QCoreApplication>

QString GranolaError::description() const
{
    switch (kind) {
    case Kind::None: return {};
    case Kind::NotConfigured: return qtTrId("granola.import.error.notConfigured");
    case Kind::InvalidUrl: return qtTrId("granola.import.error.invalidUrl");
    case Kind::Network: return qtTrId("granola.import.error.network").arg(message);
    case Kind::Unauthorized: return qtTrId("granola.import.error.unauthorized");
    case Kind::RateLimited: return qtTrId("granola.import.error.rateLimited");
    case Kind::Transport:
    case Kind::Decode: return message;
    }
    return message;
}
