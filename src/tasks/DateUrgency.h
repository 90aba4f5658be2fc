#pragma once

#include "platform/store/Date.h"

#include <QDate>
#include <QHashFunctions>
#include <optional>

// How soon a task is due, against the current calendar day.
enum class DateUrgency { Overdue, Today, Tomorrow, ThisWeek, Later, NoDate };

inline size_t qHash(DateUrgency urgency, size_t seed = 0) noexcept
{
    return qHash(int(urgency), seed);
}

// Rates due dates against one calendar day in the current time zone. Build
// one per pass over many tasks: the day's boundaries are worked out once.
// Tests pass the day they want to be "today".
class DateUrgencyRater
{
public:
    explicit DateUrgencyRater(QDate today = QDate::currentDate());

    QDate today() const { return m_today; }
    Date startOfToday() const { return m_startOfToday; }

    // Before the start of today: overdue; within today or tomorrow: today,
    // tomorrow; from then until the start of the eighth day ahead: this
    // week; later still: later.
    DateUrgency urgency(const std::optional<Date> &dueDate) const;
    // The same for a due day, taken as the start of that day.
    DateUrgency urgencyOfDay(const std::optional<QDate> &dueDay) const;

private:
    QDate m_today;
    Date m_startOfToday;
    Date m_startOfTomorrow;
    Date m_startOfDayAfterTomorrow;
    Date m_startOfEighthDay;
};

// The urgency of a due date against the current day.
DateUrgency dateUrgency(const std::optional<Date> &dueDate);
