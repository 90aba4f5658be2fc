#pragma once

#include "platform/store/Date.h"

#include <QList>
#include <QString>
#include <optional>

class QJsonObject;
class QJsonValue;

// A start or end time of a Google Calendar event: the moment of a timed event
// ("dateTime", which must carry a zone) or the local start of the day of an
// all-day event ("date", "yyyy-MM-dd"). A text that does not parse gives none.
struct GoogleDateTime
{
    std::optional<Date> dateTime;
    std::optional<Date> date;
    std::optional<QString> timeZone;
};

struct GoogleAttendee
{
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> responseStatus;
};

struct GoogleOrganizer
{
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<bool> isSelf; // JSON "self"
};

struct GoogleEntryPoint
{
    std::optional<QString> entryPointType;
    std::optional<QString> uri;
    std::optional<QString> label;
};

struct GoogleConferenceData
{
    std::optional<QList<GoogleEntryPoint>> entryPoints;
};

// One event as the Google Calendar API sends it. Read with type checks: a
// required key that is missing, or any key holding another JSON type than
// the one expected, fails the decoding (null counts as missing).
struct GoogleCalendarEvent
{
    QString id;
    std::optional<QString> summary;
    std::optional<QString> description;
    std::optional<QString> location;
    std::optional<GoogleDateTime> start;
    std::optional<GoogleDateTime> end;
    std::optional<QList<GoogleAttendee>> attendees;
    std::optional<GoogleOrganizer> organizer;
    std::optional<QString> hangoutLink;
    std::optional<GoogleConferenceData> conferenceData;

    // The all-day date when there is one, else the moment, else none.
    std::optional<Date> startDate() const;
    std::optional<Date> endDate() const;

    static std::optional<GoogleCalendarEvent> fromJson(const QJsonValue &value);
    // Parses one "dateTime" text: ISO 8601 with a zone, fractional seconds optional.
    static std::optional<Date> parseDateTime(const QString &text);
    // Parses one "date" text, "yyyy-MM-dd", as the start of that day in the current time zone.
    static std::optional<Date> parseDate(const QString &text);
};

// The reply of an events listing: its events in order.
struct GoogleCalendarResponse
{
    QList<GoogleCalendarEvent> items;

    static std::optional<GoogleCalendarResponse> fromJson(const QByteArray &body);
};
