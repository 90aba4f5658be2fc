#pragma once

#include <QFile>
#include <QLatin1Char>
#include <QProcess>
#include <QString>
#include <QStringList>

// The spoken LibriVox clips of pocketsphinx-testdata, played into a sink of
// the PulseAudio test server (tests/support/audio-rig.sh): "vmic" is heard by
// the microphone, "vsink" is the computer's sound.
namespace SpeechClips {

inline const QString kClips = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");

// The words spoken in a clip ("sense_and_sensibility_01_austen_64kb-0870").
inline QString reference(const QString &clip)
{
    QFile file(kClips + QStringLiteral("transcription"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('(') + clip + QLatin1Char(')'))) {
            QString text = line.left(line.indexOf(QLatin1Char('(')));
            text.remove(QStringLiteral("<s>")).remove(QStringLiteral("</s>"));
            return text.simplified();
        }
    }
    return {};
}

// Starts playing a clip into a sink of the rig.
inline QProcess *play(const QString &clip, const QString &sink, int volume = 65536)
{
    auto *process = new QProcess;
    process->start(QStringLiteral("paplay"),
                   {QStringLiteral("--device=") + sink, QStringLiteral("--volume=") + QString::number(volume),
                    kClips + clip + QStringLiteral(".wav")});
    return process;
}

// Waits for a player to end and deletes it; true when it played the whole clip.
inline bool finish(QProcess *process)
{
    if (!process)
        return false;
    const bool ok = process->waitForFinished(-1) && process->exitCode() == 0;
    delete process;
    return ok;
}

} // namespace SpeechClips
