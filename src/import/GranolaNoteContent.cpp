#include "GranolaNoteContent.h"

#include "editor/NoteBodyFormat.h"
#include "platform/locale/DateTimeFormat.h"

#include <QStringList>

namespace GranolaNoteContent {

QString neutralised(const QString &text)
{
    if (!text.contains(NoteBodyFormat::TranscriptsMarker))
        return text;
    QString result = text;
    return result.replace(NoteBodyFormat::TranscriptsMarker, NoteBodyFormat::TranscriptsMarkerAsText);
}

QString transcriptText(const QList<GranolaSegment> &segments)
{
    QStringList lines;
    lines.reserve(segments.size());
    for (const GranolaSegment &segment : segments) {
        // What was said goes below the marker, where a "### " or "## YouTube:" in it would open a transcript card.
        const QString said = NoteBodyFormat::withoutTranscriptHeadings(neutralised(segment.text));
        if (segment.speakerSource == QStringLiteral("microphone"))
            lines.append(QStringLiteral("**You:** ") + said);
        else if (segment.speakerSource == QStringLiteral("speaker"))
            lines.append(QStringLiteral("**Speaker:** ") + said);
        else
            lines.append(said);
    }
    return lines.join(QLatin1Char('\n'));
}

QString noteContent(const QString &importedSummary, const QString &transcript, const Date &date)
{
    // Granola's text is the user's, not ours: a marker in it is text, and a
    // code block it leaves open must not swallow the transcript.
    const QString summary = neutralised(importedSummary);
    if (transcript.isEmpty())
        return summary;
    // Day, abbreviated month, hour in the locale's cycle and minutes: "Mar 5, 2:30 PM".
    const QString block =
        QStringLiteral("### ") + DateTimeFormat::withSkeleton(date, QStringLiteral("dMMMjm")) + u'\n' + transcript;
    if (summary.isEmpty())
        return NoteBodyFormat::TranscriptsMarker + QStringLiteral("\n\n") + block;
    return NoteBodyFormat::withClosedFence(summary) + QStringLiteral("\n\n") + NoteBodyFormat::TranscriptsMarker
        + QStringLiteral("\n\n") + block;
}

} // namespace GranolaNoteContent
