#pragma once

#include "LocalHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// What the video site's player interface and thumbnail host answer, for a
// LocalHttpServer to serve, and the settings that point the video service at
// that server.
namespace FakeVideoSite {

// A 320 by 180 thumbnail.
inline QByteArray jpegBytes()
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A playable video with its title, description and one Spanish caption track at captionAddress.
inline QByteArray playerReply(const QString &title, const QString &description, const QString &captionAddress)
{
    const QJsonObject track{{QStringLiteral("languageCode"), QStringLiteral("es")},
                            {QStringLiteral("baseUrl"), captionAddress}};
    const QJsonObject captions{{QStringLiteral("playerCaptionsTracklistRenderer"),
                                QJsonObject{{QStringLiteral("captionTracks"), QJsonArray{track}}}}};
    const QJsonObject reply{
        {QStringLiteral("videoDetails"),
         QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("shortDescription"), description}}},
        {QStringLiteral("playabilityStatus"), QJsonObject{{QStringLiteral("status"), QStringLiteral("OK")}}},
        {QStringLiteral("captions"), captions}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The video service's player and thumbnail hosts become server, its web key "test-key".
inline void pointAt(LocalHttpServer &server)
{
    const QByteArray base = server.url(QStringLiteral("/")).toString().chopped(1).toUtf8();
    qputenv("QUILLET_YOUTUBE_URL", base);
    qputenv("QUILLET_YOUTUBE_IMAGE_URL", base);
    qputenv("QUILLET_YOUTUBE_API_KEY", "test-key");
}

inline void forget()
{
    qunsetenv("QUILLET_YOUTUBE_URL");
    qunsetenv("QUILLET_YOUTUBE_IMAGE_URL");
    qunsetenv("QUILLET_YOUTUBE_API_KEY");
}

} // namespace FakeVideoSite
