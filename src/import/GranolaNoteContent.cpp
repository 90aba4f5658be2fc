#include "GranolaNoteContent.h"

#include "editor/NoteBodyFormat.h"
#include "platform/locale/DateTimeFormat.h"

#include <QStringList>

namespace {

const QString kMarker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

// The backticks of the code fence a text ends inside; 0 when every fence is
// closed. A fence opens with three or more backticks at the start of a line
// and no backtick after them, and closes with a line of at least as many
// backticks and nothing else.
qsizetype openFenceTicks(const QString &text)
{
    qsizetype open = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        qsizetype ticks = 0;
        while (ticks < line.size() && line[ticks] == u'`')
            ++ticks;
        const QStringView rest = line.sliced(ticks);
        if (open > 0) {
            if (ticks >= open && rest.trimmed().isEmpty())
                open = 0;
        } else if (ticks >= 3 && !rest.contains(u'`')) {
            open = ticks;
        }
    }
    return open;
}

} // namespace

namespace GranolaNoteContent {

QString neutralised(const QString &text)
{
    if (!text.contains(kMarker))
        return text;
    QString result = text;
    // A zero-width space after "<!" keeps the text as it reads but makes it no marker.
    return result.replace(kMarker, QStringLiteral("<!\u200B-- TRANSCRIPTIONS -->"));
}

QString withFencesClosed(const QString &text)
{
    const qsizetype ticks = openFenceTicks(text);
    return ticks == 0 ? text : text + u'\n' + QString(ticks, u'`');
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
        return kMarker + QStringLiteral("\n\n") + block;
    return withFencesClosed(summary) + QStringLiteral("\n\n") + kMarker + QStringLiteral("\n\n") + block;
}

} // namespace GranolaNoteContent
