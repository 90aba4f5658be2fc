/*
 * Sorts due dates into urgency classes by comparing them with day boundaries computed in the
 * constructor. The tests run from the earliest boundary to the latest, so each needs only an upper
 * bound and their order matters.
 */
#include "DateUrgency.h"

namespace {

// The first day past the window: with 1 March as today, the 3rd to the 8th are this week and the
// 9th is later.
constexpr int kDaysInWeekWindow = 8;

Date startOf(QDate day)
{
    return Date::fromDateTime(day.startOfDay());
}

} // namespace

DateUrgencyRater::DateUrgencyRater(QDate today)
    : m_today(today), m_startOfToday(startOf(today)), m_startOfTomorrow(startOf(today.addDays(1))),
      m_startOfDayAfterTomorrow(startOf(today.addDays(2))),
      m_startOfEighthDay(startOf(today.addDays(kDaysInWeekWindow)))
{
}

DateUrgency DateUrgencyRater::urgency(const std::optional<Date> &dueDate) const
{
    if (!dueDate)
        return DateUrgency::NoDate;
    if (*dueDate < m_startOfToday)
        return DateUrgency::Overdue;
    if (*dueDate < m_startOfTomorrow)
        return DateUrgency::Today;
    if (*dueDate < m_startOfDayAfterTomorrow)
        return DateUrgency::Tomorrow;
    if (*dueDate < m_startOfEighthDay)
        return DateUrgency::ThisWeek;
    return DateUrgency::Later;
}

DateUrgency DateUrgencyRater::urgencyOfDay(const std::optional<QDate> &dueDay) const
{
    if (!dueDay)
        return DateUrgency::NoDate;
    // Counting calendar days needs no time zone conversion.
    const qint64 days = m_today.daysTo(*dueDay);
    if (days < 0)
        return DateUrgency::Overdue;
    if (days == 0)
        return DateUrgency::Today;
    if (days == 1)
        return DateUrgency::Tomorrow;
    if (days < kDaysInWeekWindow)
        return DateUrgency::ThisWeek;
    return DateUrgency::Later;
}

DateUrgency dateUrgency(const std::optional<Date> &dueDate)
{
    return DateUrgencyRater().urgency(dueDate);
}
