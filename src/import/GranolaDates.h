#pragma once

#include "platform/store/Date.h"

#include <QString>
#include <optional>

// The date texts of Granola's API and exports, read with fixed patterns.
namespace GranolaDates {

// An internet date-time with a zone designator and no fractional seconds
// ("2024-03-05T14:30:00Z", "2024-03-05T15:30:00+01:00").
std::optional<Date> readInternetDateTime(const QString &text);
// "2024-03-05 14:30:00" in the current time zone.
std::optional<Date> readLocalDateTime(const QString &text);

} // namespace GranolaDates
