/*
 * Answers from the settings and events passed in and keeps no state, so a caller has to ask again
 * after either changes.
 */
#include "DashboardCalendar.h"

#include "model/AppSettings.h"
#include "model/CalendarEvent.h"

namespace DashboardCalendar {

State state(const AppSettings *settings)
{
    if (!settings || !settings->isGoogleConnected())
        return State::NotConnected;
    return settings->calendarSyncEnabled() ? State::Listing : State::SwitchedOff;
}

bool offersRefresh(const AppSettings *settings)
{
    return settings && settings->calendarSyncEnabled();
}

QList<CalendarEvent *> eventsStartingOn(const QList<CalendarEvent *> &events, QDate day)
{
    // The day runs from one local midnight up to, but not including, the next. Taking both from
    // the calendar also covers days of 23 or 25 hours.
    const Date start = Date::fromDateTime(day.startOfDay());
    const Date end = Date::fromDateTime(day.addDays(1).startOfDay());
    QList<CalendarEvent *> result;
    for (CalendarEvent *event : events) {
        if (event->startDate() >= start && event->startDate() < end)
            result.append(event);
    }
    return result;
}

} // namespace DashboardCalendar
