/*
 * Joins heading and transcript unchanged, so an empty transcript still yields the heading line and
 * its newline.
 */
#include "TranscriptBlock.h"

#include "platform/locale/DateTimeFormat.h"

namespace TranscriptBlock {

QString block(const Date &startedAt, const QString &transcript)
{
    return QStringLiteral("### ") + DateTimeFormat::withSkeleton(startedAt, QStringLiteral("dMMMjm"))
        + QLatin1Char('\n') + transcript;
}

} // namespace TranscriptBlock
