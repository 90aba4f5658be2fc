#include "RelativeDateTimeFormatter.h"

#include "IcuSupport.h"

#include <algorithm>
#include <cmath>
#include <unicode/calendar.h>
#include <unicode/reldatefmt.h>

namespace {

struct Difference
{
    int value = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
};

// The largest calendar unit in which date differs from relativeTo, counted
// the way a calendar counts (whole units, from relativeTo towards date).
Difference largestDifference(const Date &date, const Date &relativeTo, const icu::Locale &locale)
{
    static const std::pair<UCalendarDateFields, URelativeDateTimeUnit> units[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},     {UCAL_MONTH, UDAT_REL_UNIT_MONTH}, {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
        {UCAL_DATE, UDAT_REL_UNIT_DAY},      {UCAL_HOUR, UDAT_REL_UNIT_HOUR},   {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(IcuSupport::currentTimeZone().release(), locale, status));
    if (U_FAILURE(status))
        return {};
    calendar->setTime(IcuSupport::toUDate(relativeTo), status);
    const UDate target = IcuSupport::toUDate(date);
    for (const auto &[field, unit] : units) {
        const int value = calendar->fieldDifference(target, field, status);
        if (U_FAILURE(status))
            return {};
        if (value != 0)
            return {value, unit};
    }
    return {};
}

UDateRelativeDateTimeFormatterStyle icuStyle(RelativeDateTimeFormatter::UnitsStyle style)
{
    switch (style) {
    case RelativeDateTimeFormatter::UnitsStyle::Full: return UDAT_STYLE_LONG;
    case RelativeDateTimeFormatter::UnitsStyle::Short: return UDAT_STYLE_SHORT;
    case RelativeDateTimeFormatter::UnitsStyle::Abbreviated: return UDAT_STYLE_NARROW;
    }
    return UDAT_STYLE_LONG;
}

} // namespace

RelativeDateTimeFormatter::RelativeDateTimeFormatter(const QLocale &locale) : m_locale(locale) {}

QString RelativeDateTimeFormatter::localizedString(const Date &date, const Date &relativeTo) const
{
    const icu::Locale locale = IcuSupport::locale(m_locale);
    const Difference difference = largestDifference(date, relativeTo, locale);
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(locale, nullptr, icuStyle(m_unitsStyle), UDISPCTX_CAPITALIZATION_NONE,
                                             status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    if (m_dateTimeStyle == DateTimeStyle::Named)
        formatter.format(difference.value, difference.unit, text, status);
    else
        formatter.formatNumeric(difference.value, difference.unit, text, status);
    return U_SUCCESS(status) ? IcuSupport::toQString(text) : QString();
}

int RelativeDateTimeFormatter::msUntilChange(const Date &date, const Date &now)
{
    constexpr double kMinute = 60;
    constexpr double kHour = 60 * kMinute;
    constexpr double kDay = 24 * kHour;
    // A little past the change, so that the text is made on its far side.
    constexpr double kMargin = 0.02;
    const double difference = date.timeIntervalSinceReferenceDate() - now.timeIntervalSinceReferenceDate();
    const double distance = std::abs(difference);
    const double unit = distance < kMinute ? 1 : distance < kHour ? kMinute : distance < kDay ? kHour : kDay;
    const double into = std::fmod(distance, unit);
    // A date in the past moves away (the count grows), one to come draws near.
    double wait = difference <= 0 ? unit - into : into;
    if (wait <= 0)
        wait = 1;
    return int(std::ceil((std::min(wait, kHour) + kMargin) * 1000));
}

QString RelativeDateTimeFormatter::localizedString(double seconds) const
{
    const Date now = Date::now();
    return localizedString(now.addingTimeInterval(seconds), now);
}
