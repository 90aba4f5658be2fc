#pragma once

#include "platform/store/Date.h"

#include <QString>
#include <optional>

// The text forms of the backup file: dates in internet date-time form with
// whole seconds, written in UTC with "Z".
namespace BackupJson {

QString formatDate(Date date);
// Only "yyyy-MM-ddTHH:mm:ss" followed by "Z" or an offset "+hh:mm"; a fraction
// of a second or any other form gives none.
std::optional<Date> parseDate(const QString &text);

} // namespace BackupJson
