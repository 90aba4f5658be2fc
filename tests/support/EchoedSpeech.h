#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <pulse/volume.h>
#include <thread>

// A sound file played into one sink of the PulseAudio test server and, quieter and a moment later, into another,
// as a loudspeaker's sound reaches the microphone: the echo follows what it echoes by construction, whatever the
// machine's speed. One thread writes both streams side by side, a step of each in turn, the echo's samples
// delayMs behind the loud ones; each stream holds little more than a step, so neither can run ahead of the other
// (a crowded machine that holds the thread back holds both alike). Two players started side by side race
// instead: on a slow machine the quiet one may start first, and the "echo" comes before its sound.
class EchoedSpeech
{
public:
    // The echo's volume as a player's --volume=16384 (a quarter of PulseAudio's volume scale) makes it.
    static double quarterVolume() { return pa_sw_volume_to_linear(PA_VOLUME_NORM / 4); }

    // Starts playing wavFile (16-bit mono PCM) into loudSink, and echoGain times it delayMs later into echoSink.
    EchoedSpeech(const QString &wavFile, const char *loudSink, const char *echoSink, double echoGain, int delayMs)
    {
        int rate = 0;
        const QList<qint16> clip = monoSamples(wavFile, &rate);
        if (clip.isEmpty()) {
            finish(QStringLiteral("%1 is no 16-bit mono sound file").arg(wavFile));
            return;
        }
        m_thread = std::thread([this, clip, rate, loudSink, echoSink, echoGain, delayMs] {
            play(clip, rate, loudSink, echoSink, echoGain, delayMs);
        });
    }
    ~EchoedSpeech()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Waits, with the event loop running, until both streams have played out; the wait goes on while the sound
    // server takes steps, and ends when it has taken none for stallMs. The failure, or empty.
    QString waitForEnd(int stallMs = 60000)
    {
        qsizetype seen = -1;
        while (!m_done) {
            const bool moved = QTest::qWaitFor([&] { return m_done || m_steps != seen; }, stallMs);
            if (!moved)
                return QStringLiteral("the sound server took no step of the sound for %1 ms").arg(stallMs);
            seen = m_steps;
        }
        m_thread.join();
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    static QList<qint16> monoSamples(const QString &wavFile, int *rate)
    {
        QFile file(wavFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
            return {};
        bool mono16 = false;
        for (qsizetype at = 12; at + 8 <= bytes.size();) {
            const QByteArray id = bytes.mid(at, 4);
            const qsizetype size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
            const qsizetype body = at + 8;
            if (id == "fmt " && size >= 16) {
                mono16 = qFromLittleEndian<quint16>(bytes.constData() + body) == 1 // PCM
                    && qFromLittleEndian<quint16>(bytes.constData() + body + 2) == 1
                    && qFromLittleEndian<quint16>(bytes.constData() + body + 14) == 16;
                *rate = int(qFromLittleEndian<quint32>(bytes.constData() + body + 4));
            } else if (id == "data" && mono16) {
                const qsizetype count = std::min(size, bytes.size() - body) / 2;
                QList<qint16> samples(count);
                for (qsizetype i = 0; i < count; ++i)
                    samples[i] = qFromLittleEndian<qint16>(bytes.constData() + body + 2 * i);
                return samples;
            }
            at = body + size + (size & 1);
        }
        return {};
    }

    void play(const QList<qint16> &clip, int rate, const char *loudSink, const char *echoSink, double echoGain,
              int delayMs)
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(rate), 1};
        const qsizetype step = rate / 50; // 20 ms
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(3 * step * 2); // three steps buffered at most
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        int error = 0;
        pa_simple *loud = pa_simple_new(nullptr, "quillet test", PA_STREAM_PLAYBACK, loudSink, "sound", &spec, nullptr,
                                        &buffer, &error);
        pa_simple *echo = loud ? pa_simple_new(nullptr, "quillet test", PA_STREAM_PLAYBACK, echoSink, "echo", &spec,
                                               nullptr, &buffer, &error)
                               : nullptr;
        const qsizetype delay = qsizetype(rate) * delayMs / 1000;
        QList<qint16> block(step);
        bool written = loud && echo;
        for (qsizetype at = 0; written && at < clip.size() + delay; at += step) {
            if (at < clip.size()) {
                const qsizetype count = std::min(step, clip.size() - at);
                written = pa_simple_write(loud, clip.constData() + at, size_t(count) * 2, &error) == 0;
            }
            for (qsizetype i = 0; i < step; ++i) {
                const qsizetype from = at + i - delay;
                block[i] = from >= 0 && from < clip.size() ? qint16(clip.at(from) * echoGain) : qint16(0);
            }
            written = written && pa_simple_write(echo, block.constData(), size_t(step) * 2, &error) == 0;
            ++m_steps;
        }
        const bool drained = written && pa_simple_drain(loud, &error) == 0 && pa_simple_drain(echo, &error) == 0;
        for (pa_simple *stream : {loud, echo}) {
            if (stream)
                pa_simple_free(stream);
        }
        finish(drained ? QString() : QStringLiteral("PulseAudio: %1").arg(QString::fromUtf8(pa_strerror(error))));
    }

    void finish(const QString &error)
    {
        {
            std::lock_guard lock(m_mutex);
            m_error = error;
        }
        m_done = true;
    }

    std::thread m_thread;
    std::mutex m_mutex;
    QString m_error;
    std::atomic<bool> m_done = false;
    std::atomic<qsizetype> m_steps = 0;
};
