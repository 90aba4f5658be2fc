#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One participant of a calendar event, stored as JSON in CalendarEvent::attendees.
struct CalendarAttendee
{
    std::optional<QString> displayName;
    QString email;

    bool operator==(const CalendarAttendee &) const = default;

    // A compact JSON array of objects {"displayName", "email"}; no
    // "displayName" key when there is none.
    static QByteArray encode(const QList<CalendarAttendee> &attendees);
    // "email" is required, "displayName" may be missing or null; nullopt when
    // the bytes do not hold such an array.
    static std::optional<QList<CalendarAttendee>> decode(const QByteArray &json);
    // An array of e-mail address texts, the older stored form: one participant
    // per text, with no name; nullopt when the bytes hold anything else.
    static std::optional<QList<CalendarAttendee>> decodeEmailList(const QByteArray &json);
};
