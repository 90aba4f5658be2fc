/*
 * Selects, labels and colours calendar events for a sidebar panel. The caller passes in the
 * current moment or day, and no state is kept between calls. Days are half-open spans from the
 * first moment of one local day up to that of the next, found by date arithmetic rather than by
 * adding 24 hours, so days with a clock change come out right.
 */
#include "SidebarEvents.h"

#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "platform/locale/DateTimeFormat.h"

#include <algorithm>

namespace SidebarEvents {

void sortByStartDate(QList<CalendarEvent *> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent *a, const CalendarEvent *b) { return a->startDate() < b->startDate(); });
}

Date startOfDay(const QDate &day)
{
    return Date::fromDateTime(day.startOfDay());
}

QDate localDay(const Date &moment)
{
    return moment.toDateTime().toLocalTime().date();
}

QList<CalendarEvent *> todayEvents(const QList<CalendarEvent *> &events, const Date &now)
{
    const QDate today = localDay(now);
    const Date start = startOfDay(today);
    const Date end = startOfDay(today.addDays(1));
    QList<CalendarEvent *> finished;
    QList<CalendarEvent *> coming;
    for (CalendarEvent *event : events) {
        const Date begins = event->startDate();
        // An event starting exactly at the first moment of tomorrow belongs to tomorrow.
        if (begins < start || !(begins < end))
            continue;
        // An event that ends exactly now is not yet finished; accentColor() draws the same line.
        if (event->endDate() < now)
            finished.append(event);
        else
            coming.append(event);
    }
    // With three finished events mid(1) drops the first; with one, the maximum keeps the start at
    // 0. Finished events come before the others even if a longer event that is still running began
    // earlier.
    QList<CalendarEvent *> listed = finished.mid(std::max<qsizetype>(0, finished.size() - kFinishedShown));
    listed.append(coming.mid(0, kComingShown));
    return listed;
}

std::optional<EventDay> nextEventDay(const QList<CalendarEvent *> &events, const Date &now)
{
    const Date tomorrow = startOfDay(localDay(now).addDays(1));
    QList<CalendarEvent *> later;
    for (CalendarEvent *event : events) {
        if (!(event->startDate() < tomorrow))
            later.append(event);
    }
    if (later.isEmpty())
        return std::nullopt;
    // Sorting works on the local list and leaves the caller's order alone; the first entry then
    // decides which day is shown.
    sortByStartDate(later);

    EventDay next;
    next.day = localDay(later.constFirst()->startDate());
    next.date = startOfDay(next.day);
    const Date dayAfter = startOfDay(next.day.addDays(1));
    for (CalendarEvent *event : std::as_const(later)) {
        if (next.events.size() == kNextDayShown)
            break;
        if (!(event->startDate() < next.date) && event->startDate() < dayAfter)
            next.events.append(event);
    }
    return next;
}

bool showsEventsPanel(const AppSettings *settings, bool hasTodayEvents, bool hasNextEventDay)
{
    if (!settings || !settings->isGoogleConnected() || !settings->calendarSyncEnabled())
        return false;
    return hasTodayEvents || hasNextEventDay;
}

QString dayLabel(const QDate &day, const QDate &today)
{
    if (day == today.addDays(1))
        return qtTrId("sidebar.tomorrow");
    return DateTimeFormat::withSkeleton(startOfDay(day), QStringLiteral("EEEdMMM"));
}

NamedColor accentColor(const CalendarEvent *event, const Date &now)
{
    // The order of the tests matters: an event that is over turns secondary before isOngoing() is
    // asked.
    if (event->endDate() < now)
        return NamedColor::SecondaryLabel;
    if (event->isOngoing(now))
        return NamedColor::SystemGreen;
    return NamedColor::SystemBlue;
}

} // namespace SidebarEvents
