#pragma once

#include <QList>
#include <QString>
#include <optional>

// The transcripts saved after a note's transcripts marker, as the panel under
// the text lists them: meeting transcripts under "### " headings first, then
// video transcripts under "## YouTube:" headings. Each item remembers where
// its transcript stands, so deleting one removes exactly that transcript,
// whatever kinds follow it and however its lines are spaced. A heading line
// with more "#" than its kind ("### YouTube: x") belongs whole to its
// transcript.
namespace TranscriptList {

struct Item
{
    QString title;       // the heading text; "YouTube: " + title for a video
    QString content;     // the text below the heading line, trimmed
    qsizetype start = 0; // where the transcript begins in the transcripts part
    qsizetype end = 0;   // where the next transcript of either kind begins, or the part's end
};

// The number of "### " plus "## YouTube:" headings; 0 without a transcripts part.
int count(const std::optional<QString> &transcripts);
// The cards for a transcripts part.
QList<Item> items(const QString &transcripts);
// The content without the item's transcript: the text around it joined by one
// blank line, and the marker gone when no transcript is left. The content is
// unchanged when the item no longer stands where it was read.
QString removeTranscript(const QString &content, const Item &item);

} // namespace TranscriptList
