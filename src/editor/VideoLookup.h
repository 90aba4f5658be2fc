#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// What the editor asks of the video service for a pasted video link. The
// service installs itself as the shared lookup when it is configured; without
// one, a video address is pasted as an ordinary link.
class VideoLookup
{
public:
    struct Details
    {
        QString title;
        QString description;
    };

    virtual ~VideoLookup() = default;

    // The installed lookup; none while the video service is not configured.
    static VideoLookup *shared();
    static void setShared(VideoLookup *lookup);

    // The video id of an address of the video site; none for any other.
    virtual std::optional<QString> videoId(const QUrl &url) const = 0;
    // Each answers once on the main thread, never after context is gone.
    virtual void details(const QString &videoId, QObject *context,
                         std::function<void(const std::optional<Details> &)> done) = 0;
    virtual void thumbnail(const QString &videoId, QObject *context, std::function<void(const QImage &)> done) = 0;
    // The formatted transcript ("## YouTube: " + title, ...) in the preferred
    // caption languages; none without captions.
    virtual void transcript(const QString &videoId, const Details &details, const QStringList &languages,
                            QObject *context, std::function<void(const std::optional<QString> &)> done) = 0;
};
