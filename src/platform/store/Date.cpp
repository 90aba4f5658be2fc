/*
 * Converts between the system clock, QDateTime and Date by way of Unix seconds.
 */
#include "Date.h"

#include <QDebug>
#include <chrono>
#include <cmath>

Date Date::now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return fromUnixTime(double(sinceEpoch) / 1e9);
}

Date Date::fromDateTime(const QDateTime &dateTime)
{
    return fromUnixTime(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toDateTime() const
{
    // Rounds towards the past before 1970 too: -0.0005 seconds is -0.5 ms and becomes -1, where a
    // plain cast would give 0.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(timeIntervalSince1970() * 1000.0)));
}

QDebug operator<<(QDebug debug, const Date &date)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Date(" << date.toDateTime().toUTC().toString(Qt::ISODateWithMs) << ')';
    return debug;
}
