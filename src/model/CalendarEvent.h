#pragma once

#include "CalendarAttendee.h"
#include "platform/store/Record.h"

#include <optional>

class Note;

class CalendarEvent : public Record
{
    Q_OBJECT
    Q_MOC_INCLUDE("model/Note.h")
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString googleEventId READ googleEventId WRITE setGoogleEventId NOTIFY googleEventIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(std::optional<QString> eventDescription READ eventDescription WRITE setEventDescription NOTIFY
                   eventDescriptionChanged)
    Q_PROPERTY(Date startDate READ startDate WRITE setStartDate NOTIFY startDateChanged)
    Q_PROPERTY(Date endDate READ endDate WRITE setEndDate NOTIFY endDateChanged)
    Q_PROPERTY(std::optional<QString> location READ location WRITE setLocation NOTIFY locationChanged)
    Q_PROPERTY(std::optional<QString> meetingLink READ meetingLink WRITE setMeetingLink NOTIFY meetingLinkChanged)
    Q_PROPERTY(std::optional<QByteArray> attendees READ attendees WRITE setAttendees NOTIFY attendeesChanged)
    Q_PROPERTY(bool isAllDay READ isAllDay WRITE setIsAllDay NOTIFY isAllDayChanged)
    Q_PROPERTY(bool hasTranscription READ hasTranscription WRITE setHasTranscription NOTIFY hasTranscriptionChanged)
    Q_PROPERTY(Date lastSyncedAt READ lastSyncedAt WRITE setLastSyncedAt NOTIFY lastSyncedAtChanged)
    Q_PROPERTY(Note *linkedNote READ linkedNote WRITE setLinkedNote NOTIFY linkedNoteChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property {
        Id,
        GoogleEventId,
        Title,
        EventDescription,
        StartDate,
        EndDate,
        Location,
        MeetingLink,
        Attendees,
        IsAllDay,
        HasTranscription,
        LastSyncedAt,
        LinkedNote
    };

    static EntityDescription &entityDescription();

    // A new event copy in no context, not linked to a note.
    CalendarEvent(const QString &googleEventId, const QString &title, const std::optional<QString> &eventDescription,
                  const Date &startDate, const Date &endDate, const std::optional<QString> &location,
                  const std::optional<QString> &meetingLink);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString googleEventId() const { return get<QString>(GoogleEventId); }
    void setGoogleEventId(const QString &value) { set(GoogleEventId, value); }
    QString title() const { return get<QString>(Title); }
    void setTitle(const QString &value) { set(Title, value); }
    std::optional<QString> eventDescription() const { return getOptional<QString>(EventDescription); }
    void setEventDescription(const std::optional<QString> &value) { setOptional(EventDescription, value); }
    Date startDate() const { return get<Date>(StartDate); }
    void setStartDate(const Date &value) { set(StartDate, value); }
    Date endDate() const { return get<Date>(EndDate); }
    void setEndDate(const Date &value) { set(EndDate, value); }
    std::optional<QString> location() const { return getOptional<QString>(Location); }
    void setLocation(const std::optional<QString> &value) { setOptional(Location, value); }
    std::optional<QString> meetingLink() const { return getOptional<QString>(MeetingLink); }
    void setMeetingLink(const std::optional<QString> &value) { setOptional(MeetingLink, value); }
    std::optional<QByteArray> attendees() const { return getOptional<QByteArray>(Attendees); }
    void setAttendees(const std::optional<QByteArray> &value) { setOptional(Attendees, value); }
    bool isAllDay() const { return get<bool>(IsAllDay); }
    void setIsAllDay(bool value) { set(IsAllDay, value); }
    bool hasTranscription() const { return get<bool>(HasTranscription); }
    void setHasTranscription(bool value) { set(HasTranscription, value); }
    Date lastSyncedAt() const { return get<Date>(LastSyncedAt); }
    void setLastSyncedAt(const Date &value) { set(LastSyncedAt, value); }
    Note *linkedNote() const;
    void setLinkedNote(Note *record);

    // The participants stored in attendees: the JSON list of participants,
    // else a JSON list of e-mail addresses; empty for anything else.
    QList<CalendarAttendee> attendeeList() const;
    // Stores the participants as JSON in attendees (one change).
    void setAttendees(const QList<CalendarAttendee> &attendees);
    // Whether now lies within the event, both ends included.
    bool isOngoing(const Date &now = Date::now()) const;
    // "9:00 AM - 10:00 AM": start and end in the current locale's short time style.
    QString timeRangeText() const;
    // True when meetingLink is present and not empty (spaces count).
    bool hasMeetingLink() const;
    // The Markdown body of a new note for this meeting: date, time, the
    // participants, the meeting link and the description where there are
    // any, then a rule, the notes heading and an empty checklist item.
    QString noteContent() const;

Q_SIGNALS:
    void idChanged();
    void googleEventIdChanged();
    void titleChanged();
    void eventDescriptionChanged();
    void startDateChanged();
    void endDateChanged();
    void locationChanged();
    void meetingLinkChanged();
    void attendeesChanged();
    void isAllDayChanged();
    void hasTranscriptionChanged();
    void lastSyncedAtChanged();
    void linkedNoteChanged();

private:
    explicit CalendarEvent(LoadingTag);
};
