#pragma once

#include "editor/VideoLookup.h"

class YouTubeService;

// The editor's video lookup over the video service: video ids only while the
// service has its key, details, thumbnails and formatted transcripts.
class YouTubeVideoLookup : public VideoLookup
{
public:
    explicit YouTubeVideoLookup(YouTubeService &service);

    // Makes the shared lookup and the fetcher of the editor's thumbnail cache use service.
    static void install(YouTubeService &service);

    std::optional<QString> videoId(const QUrl &url) const override;
    void details(const QString &videoId, QObject *context,
                 std::function<void(const std::optional<Details> &)> done) override;
    void thumbnail(const QString &videoId, QObject *context, std::function<void(const QImage &)> done) override;
    void transcript(const QString &videoId, const Details &details, const QStringList &languages, QObject *context,
                    std::function<void(const std::optional<QString> &)> done) override;

private:
    YouTubeService &m_service;
};
