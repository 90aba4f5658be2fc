#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QMutex>

// The model's speech waiting to be played: the audio sink pulls from it, and
// silence fills any gap, so the sink never stalls; a flush empties it at once.
class LiveVoicePlayback : public QIODevice
{
    Q_OBJECT

public:
    explicit LiveVoicePlayback(QObject *parent = nullptr);

    void append(const QByteArray &pcm);
    void flush();
    qsizetype queuedBytes() const;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    mutable QMutex m_mutex;
    QByteArray m_queue;
};
