#pragma once

#include "CalendarTool.h"

#include <QDateTime>
#include <QObject>
#include <QPromise>
#include <memory>

class ChatWorkspace;
class GoogleAuthService;
class GoogleCalendarService;
class GoogleTokenRefresher;
struct GoogleCalendarEvent;

// The calendar tool on Google: reads the primary calendar directly with the
// settings record's access token (refreshed first when it has expired, the
// new token stored) and answers one text: "calendar_events (<period>):" and
// a line per event, the no-events text, or what went wrong. It writes
// nothing else and never fails outward. Main thread.
//
// The period: "start_date" (or "date", "from", "day", "period_start") and
// "end_date" (or "to", "until", "period_end") as days in "yyyy-MM-dd" or
// words such as "tomorrow"; without a readable start day, "days" from today
// (today only when missing, unreadable or below 2; at most kMaxDays).
class GoogleCalendarTool : public QObject, public CalendarTool
{
    Q_OBJECT

public:
    static constexpr int kMaxDays = 3650;

    GoogleCalendarTool(ChatWorkspace &workspace, GoogleAuthService &auth, GoogleCalendarService &calendar,
                       QObject *parent = nullptr);
    ~GoogleCalendarTool() override;

    QFuture<QString> listEvents(const ToolArgumentMap &arguments) override;
    // Runs the Google tool named name; only "list_calendar_events" exists.
    QFuture<QString> execute(const QString &name, const ToolArgumentMap &arguments);

    // "• [id:…] yyyy-MM-dd HH:mm-HH:mm: title [attendees: …]", in local time.
    static QString eventLine(const GoogleCalendarEvent &event);

private:
    struct Period
    {
        QDateTime from;
        QDateTime to;
        QString label;
    };
    using Answer = std::shared_ptr<QPromise<QString>>;

    Period period(const ToolArgumentMap &arguments) const;
    Period dayRange(const QString &startText, const QDate &start, const std::optional<QString> &endArgument) const;
    Period dayCount(const ToolArgumentMap &arguments) const;
    void list(const Period &period, const QString &accessToken, const Answer &answer);

    ChatWorkspace &m_workspace;
    GoogleCalendarService &m_calendar;
    GoogleTokenRefresher *m_tokens;
};
