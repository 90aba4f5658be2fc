#pragma once

#include "YouTubeText.h"
#include "platform/AnswerLimits.h"

#include <QImage>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

class BoundedReply;
class QNetworkAccessManager;
class QNetworkRequest;
class ServiceSettings;

// The captions of a video: the chosen track's language and its segments.
struct YouTubeTranscript
{
    QString videoId;
    QString languageCode;
    QList<TranscriptSegment> segments;
};

// The video site's details, thumbnails and captions for pasted video links,
// through the site's player interface. The web host, the image host and the
// web key are service settings; without a key nothing is sent and every
// answer is none. The key and any address carrying it are never logged.
// Caption documents are fetched only over https from the site's own domains
// or the configured web host. Answers are capped in size (MaxReplyBytes) and
// in time, from the request's start (AnswerDeadline). Main thread only;
// each answer comes by callback on the main thread, never after context is gone.
class YouTubeService : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    static constexpr const char *AndroidClientVersion = "20.10.38";
    static constexpr qint64 MaxReplyBytes = 8 * 1024 * 1024;
    static constexpr int PlayerTimeoutMs = 20000;
    static constexpr int CaptionTimeoutMs = 15000;
    static constexpr std::chrono::milliseconds AnswerDeadline{60000};

    static YouTubeService &shared();
    explicit YouTubeService(ServiceSettings &settings, QObject *parent = nullptr);

    // Whether the web key is set.
    bool isConfigured() const;

    void fetchVideoInfo(const QString &videoId, QObject *context,
                        std::function<void(const std::optional<YouTubeVideoInfo> &)> done);
    // A null image when there is none; a thumbnail once fetched is kept for the program's life.
    void fetchThumbnail(const QString &videoId, QObject *context, std::function<void(const QImage &)> done);
    void fetchTranscript(const QString &videoId, const QStringList &preferredLanguages, QObject *context,
                         std::function<void(const std::optional<YouTubeTranscript> &)> done);

    // Whether a caption document may be fetched from this address.
    bool isAllowedCaptionAddress(const QUrl &url) const;

private:
    using Body = std::function<void(const std::optional<QByteArray> &)>;
    void fetchPlayerResponse(const QString &videoId, QObject *context,
                             std::function<void(const std::optional<QJsonObject> &)> done);
    // Status 200, whole and at most MaxReplyBytes, else none.
    void get(const QUrl &url, int timeoutMs, QObject *context, Body done);
    void send(BoundedReply *answer, QObject *context, Body done);
    QNetworkRequest request(const QUrl &url, int timeoutMs) const;

    ServiceSettings &m_settings;
    QNetworkAccessManager *m_network;
    QHash<QString, QImage> m_thumbnailCache;
};
