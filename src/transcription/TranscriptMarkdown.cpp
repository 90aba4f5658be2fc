/*
 * Turns transcript segments into Markdown in order of their start times, with a bold speaker label
 * wherever the speaker changes.
 */
#include "TranscriptMarkdown.h"

#include "TranscriptText.h"

#include <algorithm>

namespace TranscriptMarkdown {

QString build(const QList<TranscriptionSegment> &segments, const QString &youLabel)
{
    QList<TranscriptionSegment> sorted = segments;
    // A stable sort keeps segments with equal start times in their given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TranscriptionSegment &a, const TranscriptionSegment &b) {
        return a.startTime < b.startTime;
    });
    QString markdown;
    std::optional<QString> previous;
    for (const TranscriptionSegment &segment : std::as_const(sorted)) {
        // A segment without a speaker opens a block only after a named one: A, A, none, none, B
        // gives labels for A, Desconocido and B, while unnamed segments at the very start get no
        // label.
        const bool opens = segment.speaker ? (!previous || *previous != *segment.speaker) : previous.has_value();
        if (opens) {
            if (!markdown.isEmpty())
                markdown += QStringLiteral("\n\n");
            const QString label = segment.speaker.value_or(QStringLiteral("Desconocido"));
            markdown += (segment.speaker && label == youLabel ? QStringLiteral("🎤") : QStringLiteral("🔊"))
                + QStringLiteral(" **") + label + QStringLiteral(":** ");
            previous = segment.speaker;
        }
        markdown += segment.text + QLatin1Char(' ');
    }
    return TranscriptText::trimSpacesAndTabs(markdown);
}

} // namespace TranscriptMarkdown
