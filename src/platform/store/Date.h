#pragma once

#include <QDateTime>
#include <QMetaType>
#include <compare>

// A point in time as seconds since the reference date 2001-01-01 00:00:00 UTC,
// kept as a double so that two clock readings a microsecond apart still order
// correctly (QDateTime stops at milliseconds). This is also the stored form.
class Date
{
public:
    static constexpr double kReferenceDateAsUnixTime = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReferenceDate) : m_seconds(secondsSinceReferenceDate) {}

    static Date now();
    static Date fromDateTime(const QDateTime &dateTime);
    static Date fromUnixTime(double secondsSince1970) { return Date(secondsSince1970 - kReferenceDateAsUnixTime); }

    constexpr double timeIntervalSinceReferenceDate() const { return m_seconds; }
    constexpr double timeIntervalSince1970() const { return m_seconds + kReferenceDateAsUnixTime; }
    constexpr double timeIntervalSince(Date other) const { return m_seconds - other.m_seconds; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    // Local-time QDateTime, to the millisecond.
    QDateTime toDateTime() const;

    constexpr auto operator<=>(const Date &) const = default;

private:
    double m_seconds = 0.0;
};

Q_DECLARE_METATYPE(Date)

QDebug operator<<(QDebug debug, const Date &date);
