#pragma once

#include "platform/store/Date.h"

#include <QLocale>
#include <QString>
#include <optional>

// Dates as text, through ICU. Locale-dependent forms follow the given locale
// (the current one by default); fixed patterns always use POSIX English and
// the Gregorian calendar, so "yyyy-MM-dd" reads the same under every locale.
// All forms use the time zone the system is set to now.
namespace DateTimeFormat {

enum class Style { None, Short, Medium, Long, Full };

// The locale's best pattern for the components a skeleton names, such as
// "dMMMjm" (day, abbreviated month, hour in the locale's cycle, minute).
QString withSkeleton(const Date &date, const QString &skeleton, const QLocale &locale = QLocale());

// The locale's date and time styles; Style::None leaves that part out.
QString withStyles(const Date &date, Style dateStyle, Style timeStyle, const QLocale &locale = QLocale());

// The week of the year in the locale's calendar and week rules.
int weekOfYear(const Date &date, const QLocale &locale = QLocale());

// A fixed pattern (Unicode date field symbols, such as "yyyy-MM-dd" or "HH:mm").
QString withFixedPattern(const Date &date, const QString &pattern);
// The moment a text written in a fixed pattern names; nothing when the whole
// text does not match the pattern.
std::optional<Date> parseFixedPattern(const QString &text, const QString &pattern);

} // namespace DateTimeFormat
