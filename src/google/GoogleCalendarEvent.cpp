#include "GoogleCalendarEvent.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool readText(const QJsonObject &object, const char *key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readBool(const QJsonObject &object, const char *key, std::optional<bool> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return true;
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

// Reads an optional object or list of objects with a reader of one object.
template<typename T, typename Reader>
bool readObject(const QJsonObject &object, const char *key, std::optional<T> &out, Reader read)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return true;
    if (!value.isObject())
        return false;
    T item;
    if (!read(value.toObject(), item))
        return false;
    out = std::move(item);
    return true;
}

template<typename T, typename Reader>
bool readList(const QJsonObject &object, const char *key, std::optional<QList<T>> &out, Reader read)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return true;
    if (!value.isArray())
        return false;
    QList<T> items;
    for (const QJsonValue &entry : value.toArray()) {
        T item;
        if (!entry.isObject() || !read(entry.toObject(), item))
            return false;
        items.append(std::move(item));
    }
    out = std::move(items);
    return true;
}

bool readDateTime(const QJsonObject &object, GoogleDateTime &out)
{
    std::optional<QString> dateTime;
    std::optional<QString> date;
    if (!readText(object, "timeZone", out.timeZone) || !readText(object, "dateTime", dateTime)
        || !readText(object, "date", date))
        return false;
    if (dateTime)
        out.dateTime = GoogleCalendarEvent::parseDateTime(*dateTime);
    if (date)
        out.date = GoogleCalendarEvent::parseDate(*date);
    return true;
}

bool readAttendee(const QJsonObject &object, GoogleAttendee &out)
{
    return readText(object, "email", out.email) && readText(object, "displayName", out.displayName)
        && readText(object, "responseStatus", out.responseStatus);
}

bool readOrganizer(const QJsonObject &object, GoogleOrganizer &out)
{
    return readText(object, "email", out.email) && readText(object, "displayName", out.displayName)
        && readBool(object, "self", out.isSelf);
}

bool readEntryPoint(const QJsonObject &object, GoogleEntryPoint &out)
{
    return readText(object, "entryPointType", out.entryPointType) && readText(object, "uri", out.uri)
        && readText(object, "label", out.label);
}

bool readConferenceData(const QJsonObject &object, GoogleConferenceData &out)
{
    return readList(object, "entryPoints", out.entryPoints, readEntryPoint);
}

bool readEvent(const QJsonObject &object, GoogleCalendarEvent &out)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (!id.isString())
        return false;
    out.id = id.toString();
    return readText(object, "summary", out.summary) && readText(object, "description", out.description)
        && readText(object, "location", out.location) && readObject(object, "start", out.start, readDateTime)
        && readObject(object, "end", out.end, readDateTime)
        && readList(object, "attendees", out.attendees, readAttendee)
        && readObject(object, "organizer", out.organizer, readOrganizer)
        && readText(object, "hangoutLink", out.hangoutLink)
        && readObject(object, "conferenceData", out.conferenceData, readConferenceData);
}

std::optional<Date> dayOrMoment(const std::optional<GoogleDateTime> &time)
{
    if (!time)
        return std::nullopt;
    return time->date ? time->date : time->dateTime;
}

} // namespace

std::optional<Date> GoogleCalendarEvent::startDate() const
{
    return dayOrMoment(start);
}

std::optional<Date> GoogleCalendarEvent::endDate() const
{
    return dayOrMoment(end);
}

std::optional<GoogleCalendarEvent> GoogleCalendarEvent::fromJson(const QJsonValue &value)
{
    GoogleCalendarEvent event;
    if (!value.isObject() || !readEvent(value.toObject(), event))
        return std::nullopt;
    return event;
}

std::optional<Date> GoogleCalendarEvent::parseDateTime(const QString &text)
{
    // Internet date-time (RFC 3339): a zone designator is required.
    static const QRegularExpression kPattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!kPattern.match(text).hasMatch())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return Date::fromDateTime(moment);
}

std::optional<Date> GoogleCalendarEvent::parseDate(const QString &text)
{
    static const QRegularExpression kPattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!kPattern.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    return Date::fromDateTime(day.startOfDay());
}

std::optional<GoogleCalendarResponse> GoogleCalendarResponse::fromJson(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    GoogleCalendarResponse response;
    std::optional<QList<GoogleCalendarEvent>> items;
    if (!readList(document.object(), "items", items, readEvent))
        return std::nullopt;
    response.items = items.value_or(QList<GoogleCalendarEvent>());
    return response;
}
