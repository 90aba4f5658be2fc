#include "TranscriptBlock.h"

#include "platform/locale/DateTimeFormat.h"

namespace TranscriptBlock {

QString block(const Date &startedAt, const QString &transcript)
{
    return QStringLiteral("### ") + DateTimeFormat::withSkeleton(startedAt, QStringLiteral("dMMMjm"))
        + QLatin1Char('\n') + transcript;
}

QString insertInto(const QString &content, const QString &block)
{
    const qsizetype marker = content.indexOf(kMarker);
    if (marker < 0)
        return content + QStringLiteral("\n\n") + kMarker + QStringLiteral("\n\n") + block;
    QString result = content;
    result.insert(marker + kMarker.size(), QStringLiteral("\n\n") + block);
    return result;
}

} // namespace TranscriptBlock
