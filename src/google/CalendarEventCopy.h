#pragma once

#include "GoogleCalendarEvent.h"
#include "model/CalendarAttendee.h"

#include <QList>
#include <optional>

class CalendarEvent;

// How a Google event becomes a stored calendar event.
namespace CalendarEventCopy {

// The organizer, then the attendees, each with an e-mail address, the first
// of several addresses that differ only in case.
QList<CalendarAttendee> participants(const GoogleCalendarEvent &event);

// The hangout link, else the first conference entry point's address, else none.
std::optional<QString> meetingLink(const GoogleCalendarEvent &event);

// The summary, or "(no title)" when there is none (an empty one stays empty).
QString title(const GoogleCalendarEvent &event);

// Copies the event's title, times, place, link, description and participants
// into the record and stamps it with now. Without a start or an end nothing
// changes. Does not save.
void update(CalendarEvent *record, const GoogleCalendarEvent &event, const Date &now);

// A new record for the event (not inserted), or none without a start or an end.
CalendarEvent *create(const GoogleCalendarEvent &event, const Date &now);

} // namespace CalendarEventCopy
