#include "GoogleCalendarService.h"

#include "platform/BoundedReply.h"
#include "platform/ServiceSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

// Characters of a URL path kept as they are in an event id: "/", "?", "#",
// "[", "]" and "@" are encoded.
const QByteArray kPathKept = "!$&'()*+,-.:=_~";

// The error of an answer that is not a whole 200, or none.
GoogleError failureOf(const BoundedReply *answer)
{
    switch (answer->outcome()) {
    case BoundedReply::Outcome::TooLarge: return GoogleError::BadReply;
    case BoundedReply::Outcome::Unheard: return GoogleError::Transport;
    case BoundedReply::Outcome::Answered: break;
    }
    return answer->status() == 200 ? GoogleError::None : GoogleError::ApiError;
}

template<typename T> void callLater(QObject *context, const GoogleCalendarService::Done<T> &done, GoogleError error)
{
    QMetaObject::invokeMethod(
        context, [done, error] { done(T(), error); }, Qt::QueuedConnection);
}

} // namespace

GoogleCalendarService &GoogleCalendarService::shared()
{
    static GoogleCalendarService instance(ServiceSettings::shared());
    return instance;
}

GoogleCalendarService::GoogleCalendarService(ServiceSettings &settings, QObject *parent)
    : QObject(parent), AnswerLimits({kMaxAnswerBytes, kAnswerDeadline}), m_settings(settings),
      m_network(new QNetworkAccessManager(this)), m_clock([] { return QDateTime::currentDateTime(); })
{
}

std::pair<QDateTime, QDateTime> GoogleCalendarService::dayWindow(int days, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime start = local.date().startOfDay();
    if (days > 1)
        return {start, start.date().addDays(days).startOfDay()};
    return {start, local.addSecs(86400).date().startOfDay()};
}

QString GoogleCalendarService::isoText(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

BoundedReply *GoogleCalendarService::get(const QUrl &url, const QString &accessToken)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kRequestTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    return BoundedReply::get(*m_network, request, answerLimits());
}

void GoogleCalendarService::listEvents(int days, const QString &accessToken, QObject *context,
                                       Done<QList<GoogleCalendarEvent>> done)
{
    const auto [from, to] = dayWindow(days, m_clock());
    listEvents(from, to, accessToken, context, std::move(done));
}

void GoogleCalendarService::listEvents(const QDateTime &from, const QDateTime &to, const QString &accessToken,
                                       QObject *context, Done<QList<GoogleCalendarEvent>> done)
{
    QUrl url =
        m_settings.url(ServiceSettings::Setting::GoogleApiUrl, QStringLiteral("/calendar/v3/calendars/primary/events"));
    if (url.isEmpty() || !from.isValid() || !to.isValid()) {
        callLater(context, done, GoogleError::InvalidUrl);
        return;
    }
    QUrlQuery query;
    query.setQueryItems({
        {QStringLiteral("timeMin"), isoText(from)},
        {QStringLiteral("timeMax"), isoText(to)},
        {QStringLiteral("singleEvents"), QStringLiteral("true")},
        {QStringLiteral("orderBy"), QStringLiteral("startTime")},
        {QStringLiteral("maxResults"), QStringLiteral("50")},
        {QStringLiteral("maxAttendees"), QStringLiteral("100")},
    });
    url.setQuery(query);
    BoundedReply *answer = get(url, accessToken);
    connect(answer, &BoundedReply::finished, context, [answer, done = std::move(done)] {
        if (const GoogleError error = failureOf(answer); error != GoogleError::None) {
            done({}, error);
            return;
        }
        const std::optional<GoogleCalendarResponse> response = GoogleCalendarResponse::fromJson(answer->body());
        if (!response)
            done({}, GoogleError::BadReply);
        else
            done(response->items, GoogleError::None);
    });
}

void GoogleCalendarService::event(const QString &id, const QString &accessToken, QObject *context,
                                  Done<GoogleCalendarEvent> done)
{
    const QString path = QStringLiteral("/calendar/v3/calendars/primary/events/")
        + QString::fromLatin1(QUrl::toPercentEncoding(id, kPathKept));
    QUrl url = m_settings.url(ServiceSettings::Setting::GoogleApiUrl);
    if (url.isEmpty() || id.isEmpty()) {
        callLater(context, done, GoogleError::InvalidUrl);
        return;
    }
    url.setPath(url.path(QUrl::FullyEncoded) + path, QUrl::StrictMode);
    BoundedReply *answer = get(url, accessToken);
    connect(answer, &BoundedReply::finished, context, [answer, done = std::move(done)] {
        if (const GoogleError error = failureOf(answer); error != GoogleError::None) {
            done({}, error);
            return;
        }
        const std::optional<GoogleCalendarEvent> event =
            GoogleCalendarEvent::fromJson(QJsonDocument::fromJson(answer->body()).object());
        if (!event)
            done({}, GoogleError::BadReply);
        else
            done(*event, GoogleError::None);
    });
}
