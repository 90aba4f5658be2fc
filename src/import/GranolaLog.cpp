/*
 * Diagnostic lines go out at info level, unquoted, so their text reads as written.
 */
#include "GranolaLog.h"

Q_LOGGING_CATEGORY(lcGranola, "quillet.granola")
Q_LOGGING_CATEGORY(lcGranolaBody, "quillet.granola.body", QtWarningMsg)

void granolaDiagnose(const QString &line)
{
    qCInfo(lcGranola).noquote() << QStringLiteral("🥣 [Granola] ") + line;
}
