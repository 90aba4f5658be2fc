#include "TranscriptList.h"

#include "NoteBodyFormat.h"

namespace TranscriptList {

namespace {

const QString meetingHeading = QStringLiteral("### ");
const QString videoHeading = QStringLiteral("## YouTube:");

QList<qsizetype> occurrences(const QString &text, const QString &heading)
{
    QList<qsizetype> found;
    for (qsizetype at = text.indexOf(heading); at >= 0; at = text.indexOf(heading, at + heading.size()))
        found << at;
    return found;
}

// Where a heading found at "at" begins: a heading line of more "#" than its
// kind has ("#### x", "### YouTube: x") begins at the first of them.
qsizetype headingStart(const QString &text, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && text[start - 1] == u'#')
        --start;
    return start == 0 || text[start - 1] == u'\n' ? start : at;
}

// Where the transcript whose heading ends at from ends: the next heading of either kind.
qsizetype nextHeading(const QString &text, qsizetype from)
{
    qsizetype end = text.size();
    for (const QString &heading : {meetingHeading, videoHeading}) {
        const qsizetype at = text.indexOf(heading, from);
        if (at >= 0 && at < end)
            end = at;
    }
    return end < text.size() ? qMax(from, headingStart(text, end)) : end;
}

bool isLineBreakOrSpace(QChar c)
{
    return c.isSpace();
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isLineBreakOrSpace(text[end - 1]))
        --end;
    return text.left(end);
}

// Title and content of a piece: its first line and the rest, trimmed.
std::pair<QString, QString> titleAndContent(const QString &piece)
{
    const qsizetype lineEnd = piece.indexOf(u'\n');
    if (lineEnd < 0)
        return {piece, QString()};
    return {piece.left(lineEnd), piece.mid(lineEnd + 1).trimmed()};
}

// The position of the transcripts part in the content, after the marker at "marker".
qsizetype transcriptsStart(const QString &content, qsizetype marker)
{
    qsizetype start = marker + NoteBodyFormat::TranscriptsMarker.size();
    while (start < content.size() && isLineBreakOrSpace(content[start]))
        ++start;
    return start;
}

} // namespace

int count(const std::optional<QString> &transcripts)
{
    if (!transcripts)
        return 0;
    return int(transcripts->count(meetingHeading) + transcripts->count(videoHeading));
}

QList<Item> items(const QString &transcripts)
{
    QList<Item> list;
    // Meeting transcripts, the text before the first heading included.
    QList<qsizetype> starts = occurrences(transcripts, meetingHeading);
    starts.prepend(-qsizetype(meetingHeading.size()));
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype from = starts[i] + meetingHeading.size();
        const qsizetype to = i + 1 < starts.size() ? headingStart(transcripts, starts[i + 1]) : transcripts.size();
        const QString piece = transcripts.mid(from, qMax<qsizetype>(0, to - from)).trimmed();
        if (piece.isEmpty() || piece.startsWith(videoHeading) || piece.startsWith(QStringLiteral("YouTube:")))
            continue;
        const auto [title, content] = titleAndContent(piece);
        if (title.isEmpty())
            continue;
        const qsizetype start = i == 0 ? 0 : headingStart(transcripts, starts[i]);
        list.append({title, content, start, nextHeading(transcripts, from)});
    }
    // Video transcripts.
    const QList<qsizetype> videos = occurrences(transcripts, videoHeading);
    for (qsizetype i = 0; i < videos.size(); ++i) {
        const qsizetype from = videos[i] + videoHeading.size();
        const qsizetype to = i + 1 < videos.size() ? headingStart(transcripts, videos[i + 1]) : transcripts.size();
        const QString piece = transcripts.mid(from, qMax<qsizetype>(0, to - from)).trimmed();
        if (piece.isEmpty())
            continue;
        const auto [title, content] = titleAndContent(piece);
        list.append({QStringLiteral("YouTube: ") + QString(title).remove(u'\t').trimmed(), content,
                     headingStart(transcripts, videos[i]), nextHeading(transcripts, from)});
    }
    return list;
}

QString removeTranscript(const QString &stored, const Item &item)
{
    const QString content = NoteBodyFormat::withMarkerOnItsLine(stored);
    const qsizetype marker = NoteBodyFormat::transcriptsMarkerAt(content);
    if (marker < 0)
        return stored;
    const qsizetype start = transcriptsStart(content, marker);
    const QString transcripts = trimmedEnd(content.mid(start));
    // The item must still be one of the transcripts as they stand now.
    const QList<Item> current = items(transcripts);
    const bool present = std::any_of(current.cbegin(), current.cend(), [&](const Item &other) {
        return other.start == item.start && other.end == item.end && other.title == item.title;
    });
    if (!present)
        return stored;
    const QString before = trimmedEnd(content.left(start + item.start));
    const QString after = transcripts.mid(item.end).trimmed();
    QString joined = after.isEmpty() ? before : before + QStringLiteral("\n\n") + after;
    if (!after.isEmpty() || transcripts.left(item.start).trimmed().size() > 0)
        return joined;
    // No transcript left: the marker goes too (joined starts with the content up to it).
    joined.remove(marker, NoteBodyFormat::TranscriptsMarker.size());
    return NoteBodyFormat::withoutBlankEnds(joined);
}

} // namespace TranscriptList
