#pragma once

#include "GoogleCalendarEvent.h"
#include "platform/AnswerLimits.h"

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>

class BoundedReply;
class QNetworkAccessManager;
class ServiceSettings;

// The failures of the Calendar client.
enum class GoogleError { None, InvalidUrl, ApiError, Transport, BadReply };

// The client of the Google Calendar API v3 for the user's primary calendar:
// lists the events of a window (whole days from today, or two moments) and
// reads one event. Every call takes the access token; nothing is stored. The
// requests run asynchronously; each callback runs on the main thread, never
// after its context object is gone. Only the first page of a listing is read
// (at most 50 events, 100 attendees each). An answer longer than
// kMaxAnswerBytes is a bad reply; one still coming kAnswerDeadline after its
// request fails like one that never came.
class GoogleCalendarService : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    static constexpr int kRequestTimeoutMs = 60 * 1000;
    // A page of 50 events with their attendees and descriptions is well under a megabyte.
    static constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kAnswerDeadline{2 * kRequestTimeoutMs};

    template<typename T> using Done = std::function<void(const T &value, GoogleError error)>;

    static GoogleCalendarService &shared();

    explicit GoogleCalendarService(ServiceSettings &settings, QObject *parent = nullptr);

    // The current moment (tests use a fixed clock).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // From local midnight today to `days` calendar days later; 1 or fewer
    // ends at the start of the day that holds the moment 24 hours from now.
    void listEvents(int days, const QString &accessToken, QObject *context, Done<QList<GoogleCalendarEvent>> done);
    void listEvents(const QDateTime &from, const QDateTime &to, const QString &accessToken, QObject *context,
                    Done<QList<GoogleCalendarEvent>> done);
    void event(const QString &id, const QString &accessToken, QObject *context, Done<GoogleCalendarEvent> done);
    using QObject::event;

    // The window that listEvents(days, ...) asks for at `now`.
    static std::pair<QDateTime, QDateTime> dayWindow(int days, const QDateTime &now);
    // "2025-03-04T23:00:00Z"
    static QString isoText(const QDateTime &moment);

private:
    BoundedReply *get(const QUrl &url, const QString &accessToken);

    ServiceSettings &m_settings;
    QNetworkAccessManager *m_network;
    std::function<QDateTime()> m_clock;
};
