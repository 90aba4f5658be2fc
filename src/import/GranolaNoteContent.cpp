#include "GranolaNoteContent.h"

#include "platform/locale/DateTimeFormat.h"

#include <QStringList>

namespace GranolaNoteContent {

QString transcriptText(const QList<GranolaSegment> &segments)
{
    QStringList lines;
    lines.reserve(segments.size());
    for (const GranolaSegment &segment : segments) {
        if (segment.speakerSource == QStringLiteral("microphone"))
            lines.append(QStringLiteral("**You:** ") + segment.text);
        else if (segment.speakerSource == QStringLiteral("speaker"))
            lines.append(QStringLiteral("**Speaker:** ") + segment.text);
        else
            lines.append(segment.text);
    }
    return lines.join(QLatin1Char('\n'));
}

QString noteContent(const QString &summary, const QString &transcript, const Date &date)
{
    if (transcript.isEmpty())
        return summary;
    // Day, abbreviated month, hour in the locale's cycle and minutes: "Mar 5, 2:30 PM".
    const QString block =
        QStringLiteral("### ") + DateTimeFormat::withSkeleton(date, QStringLiteral("dMMMjm")) + u'\n' + transcript;
    const QString marker = QStringLiteral("<!-- TRANSCRIPTIONS -->");
    if (summary.isEmpty())
        return marker + QStringLiteral("\n\n") + block;
    return summary + QStringLiteral("\n\n") + marker + QStringLiteral("\n\n") + block;
}

} // namespace GranolaNoteContent
