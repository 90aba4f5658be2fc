#include "CalendarEvent.h"

#include "Note.h"

EntityDescription &CalendarEvent::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("CalendarEvent", &staticMetaObject,
        {
            P::attribute("id", AttributeType::Uuid),
            P::attribute("googleEventId", AttributeType::String),
            P::attribute("title", AttributeType::String),
            P::optionalAttribute("eventDescription", AttributeType::String),
            P::attribute("startDate", AttributeType::Date),
            P::attribute("endDate", AttributeType::Date),
            P::optionalAttribute("location", AttributeType::String),
            P::optionalAttribute("meetingLink", AttributeType::String),
            P::optionalAttribute("attendees", AttributeType::Data),
            P::attribute("isAllDay", AttributeType::Bool),
            P::attribute("hasTranscription", AttributeType::Bool),
            P::attribute("lastSyncedAt", AttributeType::Date),
            P::toOne("linkedNote", "Note", DeleteRule::Nullify),
        },
        [] { return new CalendarEvent(Loading); });
    return entity;
}

CalendarEvent::CalendarEvent(LoadingTag tag)
    : Record(entityDescription(), tag)
{
}

Note *CalendarEvent::linkedNote() const
{
    return static_cast<Note *>(toOne(LinkedNote));
}

void CalendarEvent::setLinkedNote(Note *record)
{
    setToOne(LinkedNote, record);
}

CalendarEvent::CalendarEvent(const QString &googleEventId, const QString &title,
                             const std::optional<QString> &eventDescription, const Date &startDate, const Date &endDate,
                             const std::optional<QString> &location, const std::optional<QString> &meetingLink)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setGoogleEventId(googleEventId);
    setTitle(title);
    setEventDescription(eventDescription);
    setStartDate(startDate);
    setEndDate(endDate);
    setLocation(location);
    setMeetingLink(meetingLink);
    setIsAllDay(false);
    setHasTranscription(false);
    setLastSyncedAt(Date::now());
}
