/*
 * Finds repeated markers in one pass, collects a cut for each, merges the cuts and only then edits
 * a copy of the text. Offsets therefore always refer to the unchanged input. The lookup passed in
 * decides which markers name the same file; attachmentKey() can answer it from a note's
 * attachments.
 */
#include "AttachmentMarkerCleanup.h"

#include "model/Attachment.h"
#include "model/Note.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace AttachmentMarkerCleanup {

namespace {

const QRegularExpression &markerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{\\{attachment:([A-Fa-f0-9\\-]+)\\}\\}"));
    return pattern;
}

struct Cut
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// The marker's line with the line breaks right before it (its own break
// when it is the first line), so the lines around it stay apart; only the
// marker when the line holds other text as well.
Cut cutFor(const QString &text, qsizetype start, qsizetype end)
{
    // start must be above 0, since lastIndexOf takes -1 as the last character. This holds because
    // the first marker is always kept, so a repeat begins later.
    const qsizetype lineStart = text.lastIndexOf(u'\n', start - 1) + 1;
    const qsizetype lineBreak = text.indexOf(u'\n', end);
    const qsizetype lineEnd = lineBreak < 0 ? text.size() : lineBreak;
    const bool alone = QStringView(text).sliced(lineStart, start - lineStart).trimmed().isEmpty()
        && QStringView(text).sliced(end, lineEnd - end).trimmed().isEmpty();
    if (!alone)
        return {start, end};
    if (lineStart == 0)
        return {0, lineBreak < 0 ? lineEnd : lineEnd + 1};
    // The line's own break stays outside the cut: in "a\n\nM\nb", with M for the marker, the cut
    // runs from 1 to the end of M and leaves "a\nb".
    Cut cut{lineStart, lineEnd};
    while (cut.start > 0 && text[cut.start - 1] == u'\n')
        --cut.start;
    return cut;
}

QList<Cut> merged(QList<Cut> cuts)
{
    std::sort(cuts.begin(), cuts.end(), [](const Cut &a, const Cut &b) { return a.start < b.start; });
    QList<Cut> result;
    for (const Cut &cut : cuts) {
        // Repeats on neighbouring lines give cuts that touch, such as 10 to 60 and 60 to 110,
        // which become 10 to 110.
        if (!result.isEmpty() && cut.start <= result.last().end)
            result.last().end = std::max(result.last().end, cut.end);
        else
            result.append(cut);
    }
    return result;
}

} // namespace

QString removeDuplicates(const QString &text, const KeyLookup &keyFor)
{
    QSet<QString> seenMarkers;
    QSet<QString> seenKeys;
    QList<Cut> cuts;
    for (const QRegularExpressionMatch &match : markerPattern().globalMatch(text)) {
        const QString marker = match.captured(0);
        const std::optional<QString> key = keyFor(marker);
        bool keep = !seenMarkers.contains(marker);
        // Without a key only the marker text can show a repeat.
        if (key)
            keep = keep && !seenKeys.contains(*key);
        if (keep) {
            seenMarkers.insert(marker);
            if (key)
                seenKeys.insert(*key);
            continue;
        }
        cuts.append(cutFor(text, match.capturedStart(0), match.capturedEnd(0)));
    }
    if (cuts.isEmpty())
        return text;
    QString result = text;
    const QList<Cut> ranges = merged(cuts);
    // Going from the last range to the first keeps the offsets of the ranges still to be removed
    // valid.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        result.remove(it->start, it->end - it->start);
    return result;
}

std::optional<QString> attachmentKey(const Note &note, const QString &marker)
{
    const QRegularExpressionMatch match = markerPattern().match(marker);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern accepts any run of hex digits and dashes, so a malformed id gets this far and
    // comes out null.
    const QUuid id = QUuid::fromString(match.captured(1));
    if (id.isNull())
        return std::nullopt;
    const QList<Attachment *> attachments = note.attachments();
    for (const Attachment *attachment : attachments) {
        if (attachment->id() == id)
            return attachment->fileName() + QLatin1Char('|') + QString::number(attachment->fileSize());
    }
    return std::nullopt;
}

} // namespace AttachmentMarkerCleanup
