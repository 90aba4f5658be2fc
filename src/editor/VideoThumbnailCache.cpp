/*
 * Keeps thumbnails in memory by video id: request() marks an id as pending and calls the fetcher,
 * insert() clears the mark and stores the answer.
 */
#include "VideoThumbnailCache.h"

#include <QPointer>

VideoThumbnailCache &VideoThumbnailCache::shared()
{
    static VideoThumbnailCache cache;
    return cache;
}

std::optional<QImage> VideoThumbnailCache::thumbnail(const QString &videoId) const
{
    const auto found = m_thumbnails.constFind(videoId);
    if (found == m_thumbnails.constEnd())
        return std::nullopt;
    return *found;
}

void VideoThumbnailCache::insert(const QString &videoId, const QImage &thumbnail)
{
    // Cleared for a null image too, so that a failed fetch can be asked for again.
    m_requested.remove(videoId);
    if (thumbnail.isNull())
        return;
    m_thumbnails.insert(videoId, thumbnail);
    Q_EMIT thumbnailReady(videoId);
}

void VideoThumbnailCache::request(const QString &videoId)
{
    if (!m_fetcher || m_thumbnails.contains(videoId) || m_requested.contains(videoId))
        return;
    // Marked before the fetcher runs: a null image answered at once would otherwise leave the id
    // marked for good.
    m_requested.insert(videoId);
    QPointer<VideoThumbnailCache> self(this);
    m_fetcher(videoId, [self, videoId](const QImage &image) {
        if (self)
            self->insert(videoId, image);
    });
}
