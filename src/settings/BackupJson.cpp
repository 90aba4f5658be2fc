/*
 * Converts dates to and from the backup's text form, dropping fractions of a second.
 */
#include "BackupJson.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace BackupJson {

QString formatDate(Date date)
{
    // Floor and not a cast: -0.5 gives -1, the last second before 1970.
    const auto seconds = qint64(std::floor(date.timeIntervalSince1970()));
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

std::optional<Date> parseDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    // The pattern lets a month 13 through; this test catches it.
    if (!parsed.isValid())
        return std::nullopt;
    return Date::fromUnixTime(double(parsed.toSecsSinceEpoch()));
}

} // namespace BackupJson
