#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// One caption segment: start and duration in seconds, and its text.
struct TranscriptSegment
{
    double start = 0;
    double duration = 0;
    QString text;

    bool operator==(const TranscriptSegment &) const = default;
};

// What the video site says of a video.
struct YouTubeVideoInfo
{
    QString videoId;
    QString title;
    QString description;
    QUrl thumbnailURL;
};

// Video links, caption tracks and the timed-text caption format, as plain functions.
namespace YouTubeText {

// A video id is 1 to 11 letters, digits, "_" or "-".
bool isValidVideoId(const QString &id);
// The video id of a watch, shorts, embed, /v/ or short link; none for any
// other address, for a host that only looks like the site's, or an id of
// other characters.
std::optional<QString> extractYouTubeVideoID(const QUrl &url);
// The track of the first preferred language prefix any track has, else the
// first track not made by speech recognition ("asr"), else the first; with
// its language code ("en" when it has none). None for no tracks.
std::optional<std::pair<QJsonObject, QString>> chooseCaptionTrack(const QJsonArray &tracks,
                                                                  const QStringList &preferredLanguages);
// The segments of a caption document ("p"/"s" or "text" elements). A time
// that is not a number from 0 to about 115 days reads as 0.
QList<TranscriptSegment> parseTimedText(const QString &document);
// "## YouTube: " + title, the description (500 visible characters at most), an empty
// line and one "mm:ss text" line per segment.
QString formatYouTubeTranscript(const QString &title, const QString &description,
                                const QList<TranscriptSegment> &segments);

} // namespace YouTubeText
