/*
 * Chooses a translated word for a date that is overdue, today or tomorrow, and otherwise formats
 * the day and month.
 */
#include "TaskDueDateLabel.h"

#include "platform/locale/DateTimeFormat.h"

#include <QCoreApplication>

QString taskDueDateLabel(const Date &date, const DateUrgencyRater &rater, const QLocale &locale)
{
    switch (rater.urgency(date)) {
    case DateUrgency::Overdue: return qtTrId("tasks.date.overdue");
    case DateUrgency::Today: return qtTrId("tasks.date.today");
    case DateUrgency::Tomorrow: return qtTrId("tasks.date.tomorrow");
    // The rater's finer grades make no difference to the text here.
    case DateUrgency::ThisWeek:
    case DateUrgency::Later:
    case DateUrgency::NoDate: break;
    }
    return DateTimeFormat::withSkeleton(date, QStringLiteral("dMMM"), locale);
}
