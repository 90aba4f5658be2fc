/*
 * Turns a Google event into the values of a stored calendar record. create() builds a record and
 * then runs it through update(), so new and existing records get their values by the same path.
 * Both leave early when the event lacks a start or an end. The title, link and participant helpers
 * read the event alone and keep no state, and inserting and saving are left to the caller.
 */
#include "CalendarEventCopy.h"

#include "model/CalendarEvent.h"

#include <QSet>

namespace {

void addParticipant(QList<CalendarAttendee> &list, QSet<QString> &seen, const std::optional<QString> &email,
                    const std::optional<QString> &displayName)
{
    if (!email || email->isEmpty())
        return;
    // Only the key is lower-cased. The entry keeps the address as written, and a later spelling in
    // another case is dropped together with its display name.
    const QString key = email->toLower();
    if (seen.contains(key))
        return;
    seen.insert(key);
    list.append(CalendarAttendee{displayName, *email});
}

} // namespace

QList<CalendarAttendee> CalendarEventCopy::participants(const GoogleCalendarEvent &event)
{
    QList<CalendarAttendee> list;
    QSet<QString> seen;
    // Added first so that an organizer who is also listed as an attendee keeps this entry and its
    // display name.
    if (event.organizer)
        addParticipant(list, seen, event.organizer->email, event.organizer->displayName);
    for (const GoogleAttendee &attendee : event.attendees.value_or(QList<GoogleAttendee>()))
        addParticipant(list, seen, attendee.email, attendee.displayName);
    return list;
}

std::optional<QString> CalendarEventCopy::meetingLink(const GoogleCalendarEvent &event)
{
    if (event.hangoutLink)
        return event.hangoutLink;
    if (event.conferenceData && event.conferenceData->entryPoints && !event.conferenceData->entryPoints->isEmpty())
        return event.conferenceData->entryPoints->constFirst().uri;
    return std::nullopt;
}

QString CalendarEventCopy::title(const GoogleCalendarEvent &event)
{
    return event.summary.value_or(QStringLiteral("(no title)"));
}

void CalendarEventCopy::update(CalendarEvent *record, const GoogleCalendarEvent &event, const Date &now)
{
    const std::optional<Date> start = event.startDate();
    const std::optional<Date> end = event.endDate();
    // Tested before the first setter, so a record is never left half updated.
    if (!start || !end)
        return;
    record->setTitle(title(event));
    record->setStartDate(*start);
    record->setEndDate(*end);
    record->setLocation(event.location);
    record->setMeetingLink(meetingLink(event));
    record->setEventDescription(event.description);
    record->setAttendees(participants(event));
    // Only events with a start time are reminded, so the kind is kept.
    record->setIsAllDay(event.start && event.start->date.has_value());
    record->setLastSyncedAt(now);
}

CalendarEvent *CalendarEventCopy::create(const GoogleCalendarEvent &event, const Date &now)
{
    const std::optional<Date> start = event.startDate();
    const std::optional<Date> end = event.endDate();
    if (!start || !end)
        return nullptr;
    auto *record =
        new CalendarEvent(event.id, title(event), event.description, *start, *end, event.location, meetingLink(event));
    // Fills in what the constructor does not take: participants, the all-day flag and the sync
    // time.
    update(record, event, now);
    return record;
}
