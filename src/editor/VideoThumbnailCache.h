#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

// Video thumbnails by video id, for the whole program: filled by the video
// service's thumbnail fetch, read by the editor so that a note with video
// cards is drawn again without any network access. Never cleared.
class VideoThumbnailCache : public QObject
{
    Q_OBJECT

public:
    // Fetches the thumbnail of a video id and calls done with it, or with a
    // null image when there is none. Set by the video service.
    using Fetcher = std::function<void(const QString &videoId, std::function<void(const QImage &)> done)>;

    static VideoThumbnailCache &shared();

    std::optional<QImage> thumbnail(const QString &videoId) const;
    bool contains(const QString &videoId) const { return m_thumbnails.contains(videoId); }
    // Keeps a thumbnail (a null image is ignored) and tells the editor.
    void insert(const QString &videoId, const QImage &thumbnail);

    void setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }
    // Asks the fetcher for a thumbnail not in the cache, once at a time per id.
    void request(const QString &videoId);

Q_SIGNALS:
    void thumbnailReady(const QString &videoId);

private:
    VideoThumbnailCache() = default;

    QHash<QString, QImage> m_thumbnails;
    QSet<QString> m_requested;
    Fetcher m_fetcher;
};
