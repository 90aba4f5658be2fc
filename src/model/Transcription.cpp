/*
 * Describes a recording's stored properties and drives its short life cycle. A new record starts
 * with status "recording" and no end; markCompleted() then fixes the status, end and duration
 * together. storeSegments() can run independently of that and replaces the encoded segments only
 * when encoding succeeds.
 */
#include "Transcription.h"

EntityDescription &Transcription::entityDescription()
{
    using P = PropertyDescription;
    // The attributes are listed in the order of the Property enum, from id at 0 to meetingTitle at
    // 10, and the two must change together. The attributes declared optional are the ones the
    // class reads through getOptional().
    static EntityDescription entity("Transcription", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::largeAttribute("content", AttributeType::String, false),
                                        P::largeAttribute("segments", AttributeType::Data, true),
                                        P::attribute("startedAt", AttributeType::Date),
                                        P::optionalAttribute("endedAt", AttributeType::Date),
                                        P::attribute("duration", AttributeType::Double),
                                        P::attribute("sourceRawValue", AttributeType::String),
                                        P::attribute("statusRawValue", AttributeType::String),
                                        P::attribute("language", AttributeType::String),
                                        P::optionalAttribute("calendarEventId", AttributeType::String),
                                        P::optionalAttribute("meetingTitle", AttributeType::String),
                                    },
                                    [] { return new Transcription(Loading); });
    return entity;
}

// Sets no property, unlike the public constructor, so loading doesn't generate a fresh id or start
// time. The factory in entityDescription() uses it.
Transcription::Transcription(LoadingTag tag) : Record(entityDescription(), tag) {}

Transcription::Transcription(TranscriptionSource source, const QString &language,
                             const std::optional<QString> &meetingTitle, const std::optional<QString> &calendarEventId)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setContent(QString());
    // No value here means that no segments were stored yet; storing an empty list gives the two
    // bytes "[]" instead.
    setSegments(std::nullopt);
    setStartedAt(Date::now());
    setEndedAt(std::nullopt);
    setDuration(0);
    setSourceRawValue(rawValue(source));
    setStatusRawValue(QStringLiteral("recording"));
    setLanguage(language);
    setCalendarEventId(calendarEventId);
    setMeetingTitle(meetingTitle);
}

void Transcription::markCompleted(std::optional<Date> ended)
{
    setStatusRawValue(QStringLiteral("completed"));
    setEndedAt(ended.value_or(Date::now()));
    // Reads the end back from the property, so setEndedAt() has to come first: without it the
    // optional could be empty here.
    setDuration(endedAt()->timeIntervalSince(startedAt()));
}

bool Transcription::storeSegments(const QList<TranscriptionSegment> &list)
{
    // Encoding goes to a local first, so a failure returns before the stored segments are touched.
    const std::optional<QByteArray> json = TranscriptionSegment::encode(list);
    if (!json)
        return false;
    setSegments(*json);
    return true;
}
