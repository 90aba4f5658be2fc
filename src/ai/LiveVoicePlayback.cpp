#include "LiveVoicePlayback.h"

#include <QMutexLocker>
#include <cstring>

LiveVoicePlayback::LiveVoicePlayback(QObject *parent) : QIODevice(parent)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void LiveVoicePlayback::append(const QByteArray &pcm)
{
    QMutexLocker lock(&m_mutex);
    m_queue += pcm;
}

void LiveVoicePlayback::flush()
{
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
}

qsizetype LiveVoicePlayback::queuedBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.size();
}

qint64 LiveVoicePlayback::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + 1'000'000; // silence never runs out
}

qint64 LiveVoicePlayback::readData(char *data, qint64 maxSize)
{
    maxSize -= maxSize % 2; // whole samples only
    QMutexLocker lock(&m_mutex);
    const qint64 taken = qMin<qint64>(maxSize, m_queue.size());
    std::memcpy(data, m_queue.constData(), size_t(taken));
    m_queue.remove(0, qsizetype(taken));
    std::memset(data + taken, 0, size_t(maxSize - taken));
    return maxSize;
}
