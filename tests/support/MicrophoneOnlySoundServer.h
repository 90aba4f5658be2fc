#pragma once

#include "PrivateSoundServer.h"

#include <QProcess>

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

    // Writes a sound file into the microphone as 16 kHz mono; true once all of it went in.
    bool say(const QString &file) const
    {
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {file, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"), QStringLiteral("16000"),
                   QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                   QStringLiteral("-e"), QStringLiteral("signed-integer"), pipe()});
        return sox.waitForFinished(60000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0;
    }

private:
    QString pipe() const { return filePath(QStringLiteral("microphone.fifo")); }
};
