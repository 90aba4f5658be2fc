#pragma once

#include "PrivateSoundServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

// A desktop with a microphone and no output at all: one pipe source "microphone" and no sink, so there is no
// computer's sound to record. What say() writes into the source's pipe is what the microphone hears.
class MicrophoneOnlySoundServer : public PrivateSoundServer
{
public:
    MicrophoneOnlySoundServer()
    {
        start({QStringLiteral("module-pipe-source source_name=microphone format=s16le rate=16000 channels=1 file=")
               + pipe()});
    }

    // Speaks a sound file into the microphone as 16 kHz mono, at the pace of speech (the pipe takes any amount at
    // once), followed by a second of silence; true once all of it went in.
    bool say(const QString &file) const
    {
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {file, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"), QStringLiteral("16000"),
                   QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                   QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-"), QStringLiteral("pad"),
                   QStringLiteral("0"), QStringLiteral("1")});
        if (!sox.waitForFinished(-1) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
            return false;
        const QByteArray sound = sox.readAllStandardOutput();
        QFile microphone(pipe());
        if (!microphone.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        constexpr qsizetype kBytesPerTenth = 16000 * 2 / 10;
        QElapsedTimer clock;
        clock.start();
        for (qsizetype at = 0; at < sound.size(); at += kBytesPerTenth) {
            // Each tenth of a second goes in when its time has come.
            const qint64 due = at / kBytesPerTenth * 100;
            if (clock.elapsed() < due)
                QThread::msleep(ulong(due - clock.elapsed()));
            if (microphone.write(sound.mid(at, kBytesPerTenth)) < 0)
                return false;
        }
        return true;
    }

private:
    QString pipe() const { return filePath(QStringLiteral("microphone.fifo")); }
};
