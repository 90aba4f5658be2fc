#include "CalendarEvent.h"

#include "Note.h"
#include "platform/locale/DateTimeFormat.h"

#include <QCoreApplication>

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

CalendarEvent::CalendarEvent(LoadingTag tag) : Record(entityDescription(), tag) {}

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

QList<CalendarAttendee> CalendarEvent::attendeeList() const
{
    const std::optional<QByteArray> json = attendees();
    if (!json)
        return {};
    if (std::optional<QList<CalendarAttendee>> list = CalendarAttendee::decode(*json))
        return *list;
    return CalendarAttendee::decodeEmailList(*json).value_or(QList<CalendarAttendee>());
}

void CalendarEvent::setAttendees(const QList<CalendarAttendee> &attendees)
{
    setAttendees(std::optional<QByteArray>(CalendarAttendee::encode(attendees)));
}

bool CalendarEvent::isOngoing(const Date &now) const
{
    return startDate() <= now && endDate() >= now;
}

namespace {

QString shortTime(const Date &date)
{
    return DateTimeFormat::withStyles(date, DateTimeFormat::Style::None, DateTimeFormat::Style::Short);
}

QString boldLabel(const char *key)
{
    return QStringLiteral("**") + qtTrId(key) + QStringLiteral(":**");
}

QString participantLine(const CalendarAttendee &attendee)
{
    const QString name = attendee.displayName.value_or(QString()).trimmed();
    if (name.isEmpty() || name.compare(attendee.email, Qt::CaseInsensitive) == 0)
        return QStringLiteral("- ") + attendee.email;
    return QStringLiteral("- ") + name + QStringLiteral(" \u2014 ") + attendee.email;
}

} // namespace

QString CalendarEvent::timeRangeText() const
{
    return shortTime(startDate()) + QStringLiteral(" - ") + shortTime(endDate());
}

bool CalendarEvent::hasMeetingLink() const
{
    const std::optional<QString> link = meetingLink();
    return link && !link->isEmpty();
}

QString CalendarEvent::noteContent() const
{
    QStringList lines;
    lines << boldLabel("calendar.note.date") + u' '
            + DateTimeFormat::withStyles(startDate(), DateTimeFormat::Style::Long, DateTimeFormat::Style::None);
    lines << boldLabel("calendar.note.schedule") + u' ' + timeRangeText();

    const QList<CalendarAttendee> participants = attendeeList();
    if (!participants.isEmpty()) {
        lines << QString() << boldLabel("calendar.note.participants");
        for (const CalendarAttendee &attendee : participants)
            lines << participantLine(attendee);
    }
    const QString link = meetingLink().value_or(QString()).trimmed();
    if (!link.isEmpty())
        lines << QString() << boldLabel("calendar.note.meetingLink") + QStringLiteral(" [%1](%1)").arg(link);
    const QString description = eventDescription().value_or(QString()).trimmed();
    if (!description.isEmpty())
        lines << QString() << boldLabel("calendar.note.description") << description;

    lines << QString() << QStringLiteral("---") << QString() << QStringLiteral("## ") + qtTrId("calendar.note.notes")
          << QString() << QStringLiteral("- [ ] ");
    return lines.join(u'\n');
}
