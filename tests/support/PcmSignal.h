#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <cstdlib>
#include <utility>

// Little-endian 16-bit PCM as the audio tests look at it.
namespace PcmSignal {

inline QList<qint16> samples(const QByteArray &pcm)
{
    QList<qint16> out;
    out.reserve(pcm.size() / 2);
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        out.append(qFromLittleEndian<qint16>(pcm.constData() + i));
    return out;
}

inline int peak(const QList<qint16> &pcm)
{
    int loudest = 0;
    for (qint16 s : pcm)
        loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
}

// First and last sample louder than a tenth of the loudest; -1 and -1 when silent.
inline std::pair<qsizetype, qsizetype> soundingSpan(const QList<qint16> &pcm)
{
    const int threshold = peak(pcm) / 10;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pcm.size(); ++i) {
        if (std::abs(int(pcm.at(i))) > threshold) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

// How many seconds of a sine of the given amplitude the samples from first to last hold, by their energy: a
// gap in the middle (where a busy sound server ran dry) adds nothing, a part heard twice adds its length again.
inline double sineSecondsByEnergy(const QList<qint16> &pcm, qsizetype first, qsizetype last, double amplitude, int rate)
{
    double energy = 0;
    for (qsizetype i = first; i <= last; ++i)
        energy += double(pcm.at(i)) * pcm.at(i);
    return energy / (amplitude * amplitude / 2) / rate;
}

} // namespace PcmSignal
