#pragma once

#include "platform/store/Date.h"
#include "platform/style/NamedColors.h"

#include <QDate>
#include <QList>
#include <optional>

class AppSettings;
class CalendarEvent;

// What the sidebar's events panel lists: today's events, or, when today has
// none, the next day that has events. Days are those of the current time zone.
// The lists read the events in the order given, which is ascending start.
namespace SidebarEvents {

// At most this many finished and coming events of today are listed.
constexpr int kFinishedShown = 2;
constexpr int kComingShown = 5;
// At most this many events of the next day with events are listed.
constexpr int kNextDayShown = 5;

// The next day that has events: its start and its first events.
struct EventDay
{
    QDate day;
    Date date;
    QList<CalendarEvent *> events;
};

// Stable sort by ascending startDate, in place.
void sortByStartDate(QList<CalendarEvent *> &events);

// The events that start today (an event that began earlier is not one): the
// last two of those already over, then the first five of those running or to
// come, in start order.
QList<CalendarEvent *> todayEvents(const QList<CalendarEvent *> &events, const Date &now);

// The first day after today on which an event starts, with its first five
// events by start; none when no event starts after today.
std::optional<EventDay> nextEventDay(const QList<CalendarEvent *> &events, const Date &now);

// The panel shows only with a settings record, a Google connection and
// calendar synchronisation on, and then only when there is anything to list.
bool showsEventsPanel(const AppSettings *settings, bool hasTodayEvents, bool hasNextEventDay);

// "Tomorrow" for the day after today, else the day as abbreviated weekday,
// day of the month and abbreviated month in the current locale.
QString dayLabel(const QDate &day, const QDate &today);

// The colour of an event row's bar: secondary once the event is over, green
// while it runs (both ends included), blue before it starts.
NamedColor accentColor(const CalendarEvent *event, const Date &now);

// The first moment of a day in the current time zone.
Date startOfDay(const QDate &day);
// The day in the current time zone on which a moment falls.
QDate localDay(const Date &moment);

} // namespace SidebarEvents
