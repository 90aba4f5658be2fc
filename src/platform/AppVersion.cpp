#include "AppVersion.h"

namespace AppVersion {

QString text()
{
    return QStringLiteral(QUILLET_VERSION);
}

} // namespace AppVersion
