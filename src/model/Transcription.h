/*
 * Gives typed access to a stored recording whose values live in the Record base class, which is
 * why the class has no data members. Getters and setters pass a Property value to the base to say
 * which attribute they mean. Source and status are kept as text, and segments as encoded JSON, so
 * callers convert them at the edges.
 */
#pragma once

#include "TranscriptionSegment.h"
#include "TranscriptionSource.h"
#include "platform/store/Record.h"

#include <optional>

// The meta-object carrying these Q_PROPERTY declarations is passed to the entity description under
// the same property names. A new stored property therefore needs a declaration here, a Property
// value, an attribute in entityDescription(), accessors and a signal.
class Transcription : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(std::optional<QByteArray> segments READ segments WRITE setSegments NOTIFY segmentsChanged)
    Q_PROPERTY(Date startedAt READ startedAt WRITE setStartedAt NOTIFY startedAtChanged)
    Q_PROPERTY(std::optional<Date> endedAt READ endedAt WRITE setEndedAt NOTIFY endedAtChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(QString sourceRawValue READ sourceRawValue WRITE setSourceRawValue NOTIFY sourceRawValueChanged)
    Q_PROPERTY(QString statusRawValue READ statusRawValue WRITE setStatusRawValue NOTIFY statusRawValueChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(std::optional<QString> calendarEventId READ calendarEventId WRITE setCalendarEventId NOTIFY
                   calendarEventIdChanged)
    Q_PROPERTY(std::optional<QString> meetingTitle READ meetingTitle WRITE setMeetingTitle NOTIFY meetingTitleChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property {
        // Values count up from 0, so Id is 0 and MeetingTitle is 10. Inserting one in the middle
        // shifts all that follow, and the attribute list has to shift in the same way.
        Id,
        Content,
        Segments,
        StartedAt,
        EndedAt,
        Duration,
        SourceRawValue,
        StatusRawValue,
        Language,
        CalendarEventId,
        MeetingTitle
    };

    // Returns one shared object, so an entity can be recognised by comparing addresses.
    static EntityDescription &entityDescription();

    // A new recording in no context: status "recording", empty content, duration 0.
    Transcription(TranscriptionSource source, const QString &language, const std::optional<QString> &meetingTitle,
                  const std::optional<QString> &calendarEventId);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString content() const { return get<QString>(Content); }
    void setContent(const QString &value) { set(Content, value); }
    // Holds the bytes made by TranscriptionSegment::encode(), to be read with
    // TranscriptionSegment::decode(). The setter doesn't check its bytes; storeSegments() is the
    // way in that starts from real segments.
    std::optional<QByteArray> segments() const { return getOptional<QByteArray>(Segments); }
    void setSegments(const std::optional<QByteArray> &value) { setOptional(Segments, value); }
    Date startedAt() const { return get<Date>(StartedAt); }
    void setStartedAt(const Date &value) { set(StartedAt, value); }
    std::optional<Date> endedAt() const { return getOptional<Date>(EndedAt); }
    void setEndedAt(const std::optional<Date> &value) { setOptional(EndedAt, value); }
    // A stored number, not one computed on reading: changing startedAt or endedAt through their
    // setters leaves it as it was. markCompleted() is what brings the three into line.
    double duration() const { return get<double>(Duration); }
    void setDuration(double value) { set(Duration, value); }
    // The setter takes any text, so transcriptionSourceFromRawValue() can give nullopt for what is
    // read here.
    QString sourceRawValue() const { return get<QString>(SourceRawValue); }
    void setSourceRawValue(const QString &value) { set(SourceRawValue, value); }
    // The constructor writes "recording" and markCompleted() writes "completed"; the setter itself
    // doesn't restrict the text.
    QString statusRawValue() const { return get<QString>(StatusRawValue); }
    void setStatusRawValue(const QString &value) { set(StatusRawValue, value); }
    QString language() const { return get<QString>(Language); }
    void setLanguage(const QString &value) { set(Language, value); }
    std::optional<QString> calendarEventId() const { return getOptional<QString>(CalendarEventId); }
    void setCalendarEventId(const std::optional<QString> &value) { setOptional(CalendarEventId, value); }
    std::optional<QString> meetingTitle() const { return getOptional<QString>(MeetingTitle); }
    void setMeetingTitle(const std::optional<QString> &value) { setOptional(MeetingTitle, value); }

    // Sets status "completed", endedAt (now unless given) and duration from startedAt.
    void markCompleted(std::optional<Date> ended = std::nullopt);
    // Stores the segments' JSON; returns false and leaves segments as they
    // were when they cannot be encoded.
    bool storeSegments(const QList<TranscriptionSegment> &list);

Q_SIGNALS:
    // The setters above contain no emit of their own; they only hand the value to the base class.
    void idChanged();
    void contentChanged();
    void segmentsChanged();
    void startedAtChanged();
    void endedAtChanged();
    void durationChanged();
    void sourceRawValueChanged();
    void statusRawValueChanged();
    void languageChanged();
    void calendarEventIdChanged();
    void meetingTitleChanged();

private:
    // Private, so code outside the class creates recordings with the public constructor, which
    // fills in every property.
    explicit Transcription(LoadingTag);
};
