#pragma once

#include <QFile>
#include <QtGlobal>

// This process's resident memory as Linux counts it (/proc/self/status), and
// its peak since the peak was last reset (through /proc/self/clear_refs).
namespace ProcessMemory {

// A field of /proc/self/status given in kB, in bytes; -1 when it cannot be read.
inline qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A file of /proc tells no size: read until it ends.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    return -1;
}

inline qint64 residentBytes()
{
    return statusBytes("VmRSS");
}

inline qint64 peakResidentBytes()
{
    return statusBytes("VmHWM");
}

// Sets the peak to the resident memory of now.
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered) && refs.write("5") == 1;
}

} // namespace ProcessMemory
