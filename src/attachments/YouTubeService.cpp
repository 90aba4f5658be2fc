#include "YouTubeService.h"

#include "platform/BoundedReply.h"
#include "platform/ServiceSettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

YouTubeService &YouTubeService::shared()
{
    static YouTubeService *service = new YouTubeService(ServiceSettings::shared(), qApp);
    return *service;
}

YouTubeService::YouTubeService(ServiceSettings &settings, QObject *parent)
    : QObject(parent), AnswerLimits({MaxReplyBytes, AnswerDeadline}), m_settings(settings),
      m_network(new QNetworkAccessManager(this))
{
    // Redirects stay on https.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

bool YouTubeService::isConfigured() const
{
    return m_settings.isConfigured(ServiceSettings::Setting::YouTubeApiKey);
}

QNetworkRequest YouTubeService::request(const QUrl &url, int timeoutMs) const
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", QByteArray("com.google.android.youtube/") + AndroidClientVersion);
    request.setTransferTimeout(timeoutMs);
    request.setMaximumRedirectsAllowed(3);
    return request;
}

void YouTubeService::get(const QUrl &url, int timeoutMs, QObject *context, Body done)
{
    send(BoundedReply::get(*m_network, request(url, timeoutMs), answerLimits()), context, std::move(done));
}

void YouTubeService::send(BoundedReply *answer, QObject *context, Body done)
{
    const QPointer<QObject> guard(context);
    connect(answer, &BoundedReply::finished, this, [answer, guard, done = std::move(done)] {
        if (!guard)
            return;
        if (answer->outcome() != BoundedReply::Outcome::Answered || answer->reply()->error() != QNetworkReply::NoError
            || answer->status() != 200) {
            done(std::nullopt);
            return;
        }
        done(answer->body());
    });
}

void YouTubeService::fetchPlayerResponse(const QString &videoId, QObject *context,
                                         std::function<void(const std::optional<QJsonObject> &)> done)
{
    const QString key = m_settings.value(ServiceSettings::Setting::YouTubeApiKey);
    QUrl url = m_settings.url(ServiceSettings::Setting::YouTubeUrl, QStringLiteral("/youtubei/v1/player"));
    if (key.isEmpty() || url.isEmpty() || !YouTubeText::isValidVideoId(videoId)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), key);
    query.addQueryItem(QStringLiteral("prettyPrint"), QStringLiteral("false"));
    url.setQuery(query);
    QNetworkRequest player = request(url, PlayerTimeoutMs);
    player.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const QJsonObject client{{QStringLiteral("clientName"), QStringLiteral("ANDROID")},
                             {QStringLiteral("clientVersion"), QString::fromLatin1(AndroidClientVersion)}};
    const QJsonObject body{{QStringLiteral("context"), QJsonObject{{QStringLiteral("client"), client}}},
                           {QStringLiteral("videoId"), videoId}};
    send(BoundedReply::post(*m_network, player, QJsonDocument(body).toJson(QJsonDocument::Compact), answerLimits()),
         context, [done = std::move(done)](const std::optional<QByteArray> &reply) {
             const QJsonDocument document = reply ? QJsonDocument::fromJson(*reply) : QJsonDocument();
             done(document.isObject() ? std::optional(document.object()) : std::nullopt);
         });
}

void YouTubeService::fetchVideoInfo(const QString &videoId, QObject *context,
                                    std::function<void(const std::optional<YouTubeVideoInfo> &)> done)
{
    const QUrl thumbnail = m_settings.url(ServiceSettings::Setting::YouTubeImageUrl,
                                          QStringLiteral("/vi/") + videoId + QStringLiteral("/mqdefault.jpg"));
    fetchPlayerResponse(
        videoId, context, [videoId, thumbnail, done = std::move(done)](const std::optional<QJsonObject> &player) {
            const QJsonObject details =
                player ? player->value(QStringLiteral("videoDetails")).toObject() : QJsonObject();
            const QString title = details.value(QStringLiteral("title")).toString();
            if (title.isEmpty()) {
                done(std::nullopt);
                return;
            }
            done(YouTubeVideoInfo{videoId, title, details.value(QStringLiteral("shortDescription")).toString(),
                                  thumbnail});
        });
}

void YouTubeService::fetchThumbnail(const QString &videoId, QObject *context, std::function<void(const QImage &)> done)
{
    if (const auto cached = m_thumbnailCache.constFind(videoId); cached != m_thumbnailCache.constEnd()) {
        QTimer::singleShot(0, context, [image = *cached, done = std::move(done)] { done(image); });
        return;
    }
    const QUrl url = m_settings.url(ServiceSettings::Setting::YouTubeImageUrl,
                                    QStringLiteral("/vi/") + videoId + QStringLiteral("/mqdefault.jpg"));
    if (url.isEmpty() || !YouTubeText::isValidVideoId(videoId)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(QImage()); });
        return;
    }
    const QPointer<YouTubeService> self(this);
    get(url, PlayerTimeoutMs, context, [self, videoId, done = std::move(done)](const std::optional<QByteArray> &bytes) {
        const QImage image = bytes ? QImage::fromData(*bytes) : QImage();
        if (self && !image.isNull())
            self->m_thumbnailCache.insert(videoId, image);
        done(image);
    });
}

bool YouTubeService::isAllowedCaptionAddress(const QUrl &url) const
{
    const QString host = url.host().toLower();
    if (url.scheme() == QLatin1String("https")
        && (host == QLatin1String("youtube.com") || host.endsWith(QLatin1String(".youtube.com"))))
        return true;
    const QUrl web = m_settings.url(ServiceSettings::Setting::YouTubeUrl);
    return !web.isEmpty() && url.scheme() == web.scheme() && host == web.host().toLower() && url.port() == web.port();
}

void YouTubeService::fetchTranscript(const QString &videoId, const QStringList &preferredLanguages, QObject *context,
                                     std::function<void(const std::optional<YouTubeTranscript> &)> done)
{
    const QPointer<YouTubeService> self(this);
    const QPointer<QObject> guard(context);
    fetchPlayerResponse(videoId, context, [=, done = std::move(done)](const std::optional<QJsonObject> &player) {
        if (!self || !player) {
            done(std::nullopt);
            return;
        }
        const QJsonValue status =
            player->value(QStringLiteral("playabilityStatus")).toObject().value(QStringLiteral("status"));
        if (status.isString() && status.toString() != QLatin1String("OK")) {
            done(std::nullopt);
            return;
        }
        const QJsonArray tracks = player->value(QStringLiteral("captions"))
                                      .toObject()
                                      .value(QStringLiteral("playerCaptionsTracklistRenderer"))
                                      .toObject()
                                      .value(QStringLiteral("captionTracks"))
                                      .toArray();
        const auto chosen = YouTubeText::chooseCaptionTrack(tracks, preferredLanguages);
        const QJsonValue base = chosen ? chosen->first.value(QStringLiteral("baseUrl")) : QJsonValue();
        const bool hasCode = chosen && chosen->first.value(QStringLiteral("languageCode")).isString();
        const QUrl address(base.toString(), QUrl::StrictMode);
        if (!base.isString() || !hasCode || !self->isAllowedCaptionAddress(address)) {
            done(std::nullopt);
            return;
        }
        const QString language = chosen->second;
        self->get(address, CaptionTimeoutMs, guard, [videoId, language, done](const std::optional<QByteArray> &bytes) {
            if (!bytes || bytes->isEmpty()) {
                done(std::nullopt);
                return;
            }
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(*bytes);
            if (utf8.hasError()) {
                done(std::nullopt);
                return;
            }
            done(YouTubeTranscript{videoId, language, YouTubeText::parseTimedText(text)});
        });
    });
}
