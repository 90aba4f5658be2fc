#pragma once

#include "platform/store/Date.h"

#include <QLocale>
#include <QString>

// "in 2 days", "yesterday", "3 hr. ago": a date relative to another one, in
// the locale's words. The difference is taken in calendar units (years,
// months, weeks, days, hours, minutes, seconds) and the largest unit that is
// not zero is named; equal moments read as "now" (named) or "in 0 seconds".
class RelativeDateTimeFormatter
{
public:
    enum class UnitsStyle { Full, Short, Abbreviated };
    // Named uses words such as "tomorrow" where the locale has them.
    enum class DateTimeStyle { Numeric, Named };

    explicit RelativeDateTimeFormatter(const QLocale &locale = QLocale());

    UnitsStyle unitsStyle() const { return m_unitsStyle; }
    void setUnitsStyle(UnitsStyle style) { m_unitsStyle = style; }
    DateTimeStyle dateTimeStyle() const { return m_dateTimeStyle; }
    void setDateTimeStyle(DateTimeStyle style) { m_dateTimeStyle = style; }
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale &locale) { m_locale = locale; }

    QString localizedString(const Date &date, const Date &relativeTo) const;
    // seconds from now: negative in the past.
    QString localizedString(double seconds) const;

    // How long a text made for date at now stays true, in milliseconds, so
    // that a shown relative time counts on by itself: until the next whole
    // second while it is under a minute away, the next whole minute under an
    // hour, the next whole hour under a day; never more than an hour.
    static int msUntilChange(const Date &date, const Date &now);

private:
    QLocale m_locale;
    UnitsStyle m_unitsStyle = UnitsStyle::Full;
    DateTimeStyle m_dateTimeStyle = DateTimeStyle::Numeric;
};
