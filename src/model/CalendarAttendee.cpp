/*
 * Converts calendar participants to and from JSON bytes. Both decoders share decodeArray, which
 * parses the array and hands each element to a reader function: fromObject for the form that
 * encode writes, fromEmailText for plain texts. A failure anywhere gives nullopt, which lets a
 * caller try one form and then the other.
 */
#include "CalendarAttendee.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using ReadElement = std::optional<CalendarAttendee> (*)(const QJsonValue &);

// Reads every element of a JSON array; nullopt when the bytes are not an
// array or any element does not read.
std::optional<QList<CalendarAttendee>> decodeArray(const QByteArray &json, ReadElement read)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    // An empty array gives an empty list, not nullopt; a single unreadable element discards the
    // whole list, so no partial result gets out.
    QList<CalendarAttendee> attendees;
    for (const QJsonValue &value : document.array()) {
        std::optional<CalendarAttendee> attendee = read(value);
        if (!attendee)
            return std::nullopt;
        attendees.append(*attendee);
    }
    return attendees;
}

std::optional<CalendarAttendee> fromObject(const QJsonValue &value)
{
    // For a value that is no object, toObject gives an empty one, so the lookups can run before
    // isObject is checked. A missing key reads as undefined, which the name may be but the email
    // may not.
    const QJsonObject object = value.toObject();
    const QJsonValue email = object.value(QLatin1String("email"));
    const QJsonValue name = object.value(QLatin1String("displayName"));
    if (!value.isObject() || !email.isString() || !(name.isString() || name.isUndefined() || name.isNull()))
        return std::nullopt;
    CalendarAttendee attendee;
    if (name.isString())
        attendee.displayName = name.toString();
    attendee.email = email.toString();
    return attendee;
}

std::optional<CalendarAttendee> fromEmailText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return CalendarAttendee{std::nullopt, value.toString()};
}

} // namespace

QByteArray CalendarAttendee::encode(const QList<CalendarAttendee> &attendees)
{
    QJsonArray array;
    for (const CalendarAttendee &attendee : attendees) {
        QJsonObject object;
        // Leaving the key out makes decode return no name again, while an empty name is written
        // and comes back as empty text.
        if (attendee.displayName)
            object.insert(QLatin1String("displayName"), *attendee.displayName);
        object.insert(QLatin1String("email"), attendee.email);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<CalendarAttendee>> CalendarAttendee::decode(const QByteArray &json)
{
    return decodeArray(json, fromObject);
}

std::optional<QList<CalendarAttendee>> CalendarAttendee::decodeEmailList(const QByteArray &json)
{
    return decodeArray(json, fromEmailText);
}
