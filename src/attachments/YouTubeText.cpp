#include "YouTubeText.h"

#include "platform/locale/Graphemes.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <cmath>

namespace YouTubeText {

namespace {

bool isHostOrSubdomain(const QString &host, QStringView domain)
{
    return host == domain || host.endsWith(u'.' + domain.toString());
}

QString stripSlashes(QString path)
{
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

std::optional<QString> checkedId(const QString &candidate)
{
    const QString id = candidate.left(11);
    if (id.isEmpty() || !isValidVideoId(id))
        return std::nullopt;
    return id;
}

// Caption times come from the network: anything outside 0 … kMaxCaptionSeconds
// (or not a number) reads as 0, like an unreadable attribute, so that every
// time converts to whole seconds safely.
constexpr double kMaxCaptionSeconds = 1e7; // about 115 days

double saneSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxCaptionSeconds ? seconds : 0;
}

double decimal(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    bool ok = false;
    const double value = attributes.value(name).toDouble(&ok);
    return ok ? saneSeconds(value) : 0;
}

qint64 integer(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    bool ok = false;
    const qint64 value = attributes.value(name).toLongLong(&ok);
    return ok ? value : 0;
}

// Milliseconds as seconds, within the sane range.
double millisecondsAsSeconds(qint64 milliseconds)
{
    return saneSeconds(double(milliseconds) / 1000.0);
}

// The description as the transcript shows it: its first 500 visible
// characters followed by "..." when it has more.
QString cutDescription(const QString &description)
{
    constexpr qsizetype kLimit = 500;
    const qsizetype cut = Graphemes::leftSize(description, kLimit);
    return cut < description.size() ? description.left(cut) + QStringLiteral("...") : description;
}

QString decodedTwice(QString text)
{
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    return text;
}

} // namespace

bool isValidVideoId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,11}$"));
    return pattern.match(id).hasMatch();
}

std::optional<QString> extractYouTubeVideoID(const QUrl &url)
{
    const QString host = url.host().toLower();
    const QString path = url.path();
    if (host == QLatin1String("youtu.be") || host == QLatin1String("www.youtu.be"))
        return checkedId(stripSlashes(path));
    if (!isHostOrSubdomain(host, u"youtube.com"))
        return std::nullopt;
    if (path == QLatin1String("/watch")) {
        const QString v = QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        if (!v.isEmpty())
            return checkedId(v);
    }
    for (const QLatin1String prefix : {QLatin1String("/shorts/"), QLatin1String("/embed/"), QLatin1String("/v/")}) {
        if (path.startsWith(prefix))
            return checkedId(path.mid(prefix.size()).section(u'/', 0, 0));
    }
    return std::nullopt;
}

std::optional<std::pair<QJsonObject, QString>> chooseCaptionTrack(const QJsonArray &tracks,
                                                                  const QStringList &preferredLanguages)
{
    if (tracks.isEmpty())
        return std::nullopt;
    auto chosen = [](const QJsonObject &track) {
        const QJsonValue code = track.value(QStringLiteral("languageCode"));
        return std::pair{track, code.isString() ? code.toString() : QStringLiteral("en")};
    };
    for (const QString &prefix : preferredLanguages) {
        for (const QJsonValue &track : tracks) {
            if (track.toObject().value(QStringLiteral("languageCode")).toString().startsWith(prefix))
                return chosen(track.toObject());
        }
    }
    for (const QJsonValue &track : tracks) {
        if (track.toObject().value(QStringLiteral("kind")).toString() != QLatin1String("asr"))
            return chosen(track.toObject());
    }
    return chosen(tracks.first().toObject());
}

QList<TranscriptSegment> parseTimedText(const QString &document)
{
    QList<TranscriptSegment> segments;
    QXmlStreamReader xml(document);
    bool insideP = false;
    bool insideS = false;
    bool insideText = false;
    qint64 startMs = 0;
    qint64 durationMs = 0;
    double textStart = 0;
    double textDuration = 0;
    QString currentText;
    QString chars;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"p") {
                insideP = true;
                startMs = integer(xml.attributes(), QLatin1StringView("t"));
                durationMs = integer(xml.attributes(), QLatin1StringView("d"));
                currentText.clear();
            } else if (xml.name() == u"s" && insideP) {
                insideS = true;
                chars.clear();
            } else if (xml.name() == u"text") {
                insideText = true;
                textStart = decimal(xml.attributes(), QLatin1StringView("start"));
                textDuration = decimal(xml.attributes(), QLatin1StringView("dur"));
                chars.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            if (insideS || insideText)
                chars += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"s" && insideP) {
                currentText += chars;
                insideS = false;
                chars.clear();
            } else if (xml.name() == u"p" && insideP) {
                insideP = false;
                const QString text = decodedTwice(currentText.trimmed());
                if (!text.isEmpty())
                    segments.append({millisecondsAsSeconds(startMs), millisecondsAsSeconds(durationMs), text});
            } else if (xml.name() == u"text" && insideText) {
                insideText = false;
                const QString text = chars.trimmed();
                if (!text.isEmpty())
                    segments.append({textStart, textDuration, text});
                chars.clear();
            }
            break;
        default: break;
        }
    }
    return segments;
}

QString formatYouTubeTranscript(const QString &title, const QString &description,
                                const QList<TranscriptSegment> &segments)
{
    QStringList lines{QStringLiteral("## YouTube: ") + title};
    if (!description.isEmpty())
        lines << cutDescription(description);
    lines << QString();
    for (const TranscriptSegment &segment : segments) {
        const auto seconds = qint64(saneSeconds(segment.start));
        lines << QString::asprintf("%02lld:%02lld ", seconds / 60, seconds % 60) + segment.text;
    }
    return lines.join(u'\n');
}

} // namespace YouTubeText
