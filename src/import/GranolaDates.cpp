#include "GranolaDates.h"

#include "platform/locale/DateTimeFormat.h"

namespace GranolaDates {

std::optional<Date> readInternetDateTime(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return DateTimeFormat::parseFixedPattern(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXX"));
}

std::optional<Date> readLocalDateTime(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return DateTimeFormat::parseFixedPattern(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace GranolaDates
