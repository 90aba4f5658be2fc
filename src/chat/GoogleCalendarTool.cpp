/*
 * Lists Google Calendar events for a period taken from tool arguments and answers with one text. A
 * call first obtains an access token, then works out the period, then asks the calendar service;
 * both waits continue in callbacks that share one promise, whose future the caller already holds.
 * Each way through the callbacks answers that promise once, with event lines, a no-events text or
 * an error text. Days are reckoned from the workspace's clock, which the token refresher is given
 * too.
 */
#include "GoogleCalendarTool.h"

#include "ChatWorkspace.h"
#include "ToolTexts.h"
#include "google/GoogleCalendarEvent.h"
#include "google/GoogleCalendarService.h"
#include "google/GoogleTokenRefresher.h"

#include <QRegularExpression>

namespace {

const QString kToolName = QStringLiteral("list_calendar_events");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

const QStringList &startKeys()
{
    static const QStringList keys{QStringLiteral("start_date"), QStringLiteral("date"), QStringLiteral("from"),
                                  QStringLiteral("day"), QStringLiteral("period_start")};
    return keys;
}

const QStringList &endKeys()
{
    static const QStringList keys{QStringLiteral("end_date"), QStringLiteral("to"), QStringLiteral("until"),
                                  QStringLiteral("period_end")};
    return keys;
}

// A local day written "yyyy-MM-dd"; an invalid date for any other text, or for a day that does not exist.
QDate readDay(const std::optional<QString> &text)
{
    return text ? QDate::fromString(*text, kDayFormat) : QDate();
}

// An optional sign and ASCII digits, nothing else; none when it does not fit.
std::optional<qint64> wholeNumber(const QString &text)
{
    // The shape is checked first because toLongLong alone would accept surrounding white space.
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Digits too many for 64 bits fit the shape but fail the conversion; dayCount then falls back
    // to one day.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString errorDescription(GoogleError error)
{
    switch (error) {
    case GoogleError::InvalidUrl: return QStringLiteral("Invalid URL");
    case GoogleError::Transport: return QStringLiteral("The network connection failed");
    case GoogleError::BadReply: return QStringLiteral("The reply could not be read");
    case GoogleError::ApiError:
    case GoogleError::None: break;
    }
    return QStringLiteral("Google API error");
}

QString formatted(const std::optional<Date> &date, const QString &format)
{
    // A missing date becomes "?", so an event without times still gets its line.
    return date ? date->toDateTime().toString(format) : QStringLiteral("?");
}

// Call it once per promise: finishing is what releases those waiting on the future, and a result
// added after that is ignored.
void answerWith(QPromise<QString> &answer, const QString &text)
{
    answer.addResult(text);
    answer.finish();
}

} // namespace

GoogleCalendarTool::GoogleCalendarTool(ChatWorkspace &workspace, GoogleAuthService &auth,
                                       GoogleCalendarService &calendar, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_calendar(calendar), m_tokens(new GoogleTokenRefresher(auth, this))
{
    m_tokens->setClock([this] { return m_workspace.nowDate(); });
}

GoogleCalendarTool::~GoogleCalendarTool() = default;

QFuture<QString> GoogleCalendarTool::listEvents(const ToolArgumentMap &arguments)
{
    return execute(kToolName, arguments);
}

QFuture<QString> GoogleCalendarTool::execute(const QString &name, const ToolArgumentMap &arguments)
{
    // QPromise cannot be copied, so the token callback and the listing callback hold the same one
    // through a shared pointer. If the last holder goes away without answering, the promise's
    // destructor cancels the future.
    const Answer answer = std::make_shared<QPromise<QString>>();
    answer->start();
    QFuture<QString> future = answer->future();
    m_tokens->validAccessToken(m_workspace.settings(), m_workspace.context(), this,
                               [this, name, arguments, answer](const std::optional<QString> &token) {
                                   // The token is checked before the name, so without one even an
                                   // unknown tool name gets the not-authenticated text. The period
                                   // is worked out only here, so "today" is the day on which the
                                   // token arrived.
                                   if (!token)
                                       answerWith(*answer, ToolTexts::line("chat.tool.google.notAuthenticated"));
                                   else if (name != kToolName)
                                       answerWith(*answer, QStringLiteral("Unknown Google tool: ") + name);
                                   else
                                       list(period(arguments), *token, answer);
                               });
    return future;
}

GoogleCalendarTool::Period GoogleCalendarTool::period(const ToolArgumentMap &arguments) const
{
    const std::optional<QString> startText =
        ToolArguments::normalizedDueDate(ToolArguments::first(arguments, startKeys()), m_workspace.now().date());
    const QDate start = readDay(startText);
    // The start day decides which form is used. An end day given without a readable start is
    // ignored, and "days" or its default applies.
    if (start.isValid())
        return dayRange(*startText, start, ToolArguments::first(arguments, endKeys()));
    return dayCount(arguments);
}

// From the start of the earlier day to the end of the later one; a reversed range is listed the right way round.
GoogleCalendarTool::Period GoogleCalendarTool::dayRange(const QString &startText, const QDate &start,
                                                        const std::optional<QString> &endArgument) const
{
    // Without an end argument the end text equals the start text, which gives a single day and a
    // label with one date.
    const QString endText = ToolArguments::normalizedDueDate(endArgument, m_workspace.now().date()).value_or(startText);
    QDate end = readDay(endText);
    if (!end.isValid())
        end = start;
    const QDate first = std::min(start, end);
    const QDate last = std::max(start, end);
    // The end is the start of the day after the last one. From 2025-03-10 back to 2025-03-08, the
    // period runs from the start of 03-08 to the start of 03-11. Using startOfDay instead of
    // adding 24 hours keeps days with a clock change whole.
    Period period{first.startOfDay(), last.addDays(1).startOfDay(), QString()};
    if (!period.to.isValid())
        period.to = last.startOfDay();
    // Comparing the texts orders them like the dates, because "yyyy-MM-dd" puts the largest unit
    // first. The reversed example is labelled "2025-03-08 → 2025-03-10".
    period.label = startText == endText
        ? startText
        : std::min(startText, endText) + QStringLiteral(" → ") + std::max(startText, endText);
    return period;
}

// Whole days from today: "days" as given, today only when missing or unreadable, never beyond kMaxDays.
GoogleCalendarTool::Period GoogleCalendarTool::dayCount(const ToolArgumentMap &arguments) const
{
    const std::optional<qint64> given =
        wholeNumber(ToolArguments::direct(arguments, QStringLiteral("days")).value_or(QStringLiteral("1")));
    // The limit is applied in 64 bits, before narrowing to int: 5000000000 becomes 3650 instead of
    // losing its upper bits. A value of 7 is labelled "next 7 days".
    const int days = int(std::min<qint64>(given.value_or(1), kMaxDays));
    const auto [from, to] = GoogleCalendarService::dayWindow(days, m_workspace.now());
    return {from, to, days < 2 ? QStringLiteral("today") : QStringLiteral("next %1 days").arg(days)};
}

void GoogleCalendarTool::list(const Period &period, const QString &accessToken, const Answer &answer)
{
    // The label is copied into the callback because period refers to a temporary of the caller,
    // which may be gone when the events arrive.
    m_calendar.listEvents(
        period.from, period.to, accessToken, this,
        [answer, label = period.label](const QList<GoogleCalendarEvent> &events, GoogleError error) {
            // Checked before the empty list, so a failed request is not reported as a period
            // without events.
            if (error != GoogleError::None) {
                answerWith(*answer, QStringLiteral("Google API error: ") + errorDescription(error));
                return;
            }
            if (events.isEmpty()) {
                answerWith(*answer, ToolTexts::line("chat.tool.google.noEvents") + QStringLiteral(" (") + label + u')');
                return;
            }
            QStringList lines{QStringLiteral("calendar_events (") + label + QStringLiteral("):")};
            for (const GoogleCalendarEvent &event : events)
                lines.append(eventLine(event));
            answerWith(*answer, lines.join(u'\n'));
        });
}

QString GoogleCalendarTool::eventLine(const GoogleCalendarEvent &event)
{
    const std::optional<Date> start = event.startDate();
    // Only the start's day is written. An event from 23:00 to 01:00 shows "23:00-01:00" after the
    // first day, with nothing to mark the change of date.
    QString line = QStringLiteral("• [id:") + event.id + QStringLiteral("] ") + formatted(start, kDayFormat) + u' '
        + formatted(start, QStringLiteral("HH:mm")) + u'-' + formatted(event.endDate(), QStringLiteral("HH:mm"))
        + QStringLiteral(": ") + event.summary.value_or(QStringLiteral("(no title)"));
    QStringList addresses;
    // Attendees without an e-mail are left out, and when none remain the whole bracket is omitted.
    for (const GoogleAttendee &attendee : event.attendees.value_or(QList<GoogleAttendee>())) {
        if (attendee.email)
            addresses.append(*attendee.email);
    }
    const QString joined = addresses.join(QStringLiteral(", "));
    if (!joined.isEmpty())
        line += QStringLiteral(" [attendees: ") + joined + u']';
    return line;
}
