/*
 * Answers the editor's questions about videos by passing them to the video service and turning its
 * replies into the types the editor expects. install puts one such lookup in place as the shared
 * one and points the thumbnail cache at the same service. A failed reply reaches the caller as an
 * empty optional.
 */
#include "YouTubeVideoLookup.h"

#include "YouTubeService.h"
#include "editor/VideoThumbnailCache.h"

YouTubeVideoLookup::YouTubeVideoLookup(YouTubeService &service) : m_service(service) {}

void YouTubeVideoLookup::install(YouTubeService &service)
{
    // Keeps the current lookup across calls, so a second install frees the first; nobody may hold
    // on to the old pointer.
    static YouTubeVideoLookup *lookup = nullptr;
    delete lookup;
    lookup = new YouTubeVideoLookup(service);
    VideoLookup::setShared(lookup);
    VideoThumbnailCache::shared().setFetcher(
        [&service](const QString &videoId, std::function<void(const QImage &)> done) {
            service.fetchThumbnail(videoId, &service, std::move(done));
        });
}

std::optional<QString> YouTubeVideoLookup::videoId(const QUrl &url) const
{
    if (!m_service.isConfigured())
        return std::nullopt;
    return YouTubeText::extractYouTubeVideoID(url);
}

void YouTubeVideoLookup::details(const QString &videoId, QObject *context,
                                 std::function<void(const std::optional<Details> &)> done)
{
    m_service.fetchVideoInfo(videoId, context, [done = std::move(done)](const std::optional<YouTubeVideoInfo> &info) {
        done(info ? std::optional(Details{info->title, info->description}) : std::nullopt);
    });
}

void YouTubeVideoLookup::thumbnail(const QString &videoId, QObject *context, std::function<void(const QImage &)> done)
{
    m_service.fetchThumbnail(videoId, context, std::move(done));
}

void YouTubeVideoLookup::transcript(const QString &videoId, const Details &details, const QStringList &languages,
                                    QObject *context, std::function<void(const std::optional<QString> &)> done)
{
    // details is copied into the callback, because the reply may come after the caller's own
    // object is gone.
    m_service.fetchTranscript(
        videoId, languages, context,
        [details, done = std::move(done)](const std::optional<YouTubeTranscript> &transcript) {
            if (!transcript) {
                done(std::nullopt);
                return;
            }
            done(YouTubeText::formatYouTubeTranscript(details.title, details.description, transcript->segments));
        });
}
