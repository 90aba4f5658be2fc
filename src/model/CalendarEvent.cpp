/*
 * Keeps a calendar event as a stored record and turns it into the Markdown text of a meeting note.
 * Participants live in one attendees property as JSON bytes, which attendeeList reads and the list
 * overload of setAttendees writes. noteContent gathers the pieces: timeRangeText for the hours,
 * attendeeList for the people, and the file-local helpers that flatten and escape outside text
 * before it joins the note. It only reads the event and neither creates nor links a note.
 */
#include "CalendarEvent.h"

#include "Note.h"
#include "platform/locale/DateTimeFormat.h"

#include <QCoreApplication>
#include <QRegularExpression>

// Built on the first call and then shared. The entries follow the Property enum, with the link to
// a note last; its delete rule is Nullify.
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
    // The cast is unchecked and relies on the description naming "Note" as the target of
    // linkedNote. It needs the full Note type, hence the include of Note.h.
    return static_cast<Note *>(toOne(LinkedNote));
}

void CalendarEvent::setLinkedNote(Note *record)
{
    setToOne(LinkedNote, record);
}

// Attendees and the linked note are not set here; callers add them afterwards. The all-day flag
// starts as false whatever the dates are.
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
    // Objects are tried first. A list of plain texts fails there at its first element and is read
    // by the second decoder; "[]" already succeeds here as an empty list.
    if (std::optional<QList<CalendarAttendee>> list = CalendarAttendee::decode(*json))
        return *list;
    return CalendarAttendee::decodeEmailList(*json).value_or(QList<CalendarAttendee>());
}

void CalendarEvent::setAttendees(const QList<CalendarAttendee> &attendees)
{
    // The explicit optional selects the overload that stores bytes, so this does not call itself.
    // An empty list is stored as "[]", not as an absent value.
    setAttendees(std::optional<QByteArray>(CalendarAttendee::encode(attendees)));
}

bool CalendarEvent::isOngoing(const Date &now) const
{
    // With both ends included, an event from 9:00 to 10:00 and the next one from 10:00 to 11:00
    // are both ongoing at exactly 10:00.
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

// Calendar texts come from whoever sends an invitation: a line break in one
// would add lines, even tasks, to the note, so every break becomes a space.
QString oneLine(const QString &text)
{
    // The pair \r\n comes first in the pattern so that it becomes one space; matched singly, its
    // two characters would give two.
    static const QRegularExpression kBreaks(QStringLiteral("\\r\\n|[\\r\\n\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    return QString(text).replace(kBreaks, QStringLiteral(" "));
}

// Link text and addresses keep their brackets from closing the link early.
QString linkSafe(const QString &text)
{
    // Backslashes must be doubled before the brackets are escaped. In the other order the
    // backslash added for "]" would itself be doubled, and the bracket would close the link after
    // all.
    return oneLine(text)
        .replace(u'\\', QStringLiteral("\\\\"))
        .replace(u']', QStringLiteral("\\]"))
        .replace(u')', QStringLiteral("\\)"));
}

QString participantLine(const CalendarAttendee &attendee)
{
    const QString name = oneLine(attendee.displayName.value_or(QString())).trimmed();
    const QString email = oneLine(attendee.email);
    // A name that merely repeats the address, in any letter case, is dropped so the line does not
    // show it twice.
    if (name.isEmpty() || name.compare(email, Qt::CaseInsensitive) == 0)
        return QStringLiteral("- ") + email;
    return QStringLiteral("- ") + name + QStringLiteral(" \u2014 ") + email;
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

// Sections are collected as lines and joined at the end; each empty QString becomes a blank line
// that separates Markdown blocks. Sections without content add neither label nor blank line.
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
    // Trimming comes before the emptiness test, so a link of spaces only adds no section here
    // although hasMeetingLink is true for it.
    const QString link = linkSafe(meetingLink().value_or(QString()).trimmed());
    // One arg call fills both places of %1, so the address serves as link text and target.
    if (!link.isEmpty())
        lines << QString() << boldLabel("calendar.note.meetingLink") + QStringLiteral(" [%1](%1)").arg(link);
    // A description of several lines ends up as a single paragraph, because oneLine replaces its
    // breaks with spaces.
    const QString description = oneLine(eventDescription().value_or(QString())).trimmed();
    if (!description.isEmpty())
        lines << QString() << boldLabel("calendar.note.description") << description;

    lines << QString() << QStringLiteral("---") << QString() << QStringLiteral("## ") + qtTrId("calendar.note.notes")
          << QString() << QStringLiteral("- [ ] ");
    // Breaks go only between lines, so the text ends right after "- [ ] ", with the trailing space
    // kept.
    return lines.join(u'\n');
}
