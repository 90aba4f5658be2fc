#pragma once

#include "LiveVoiceResampler.h"

#include <QByteArray>
#include <QObject>
#include <memory>

class QAudioDevice;
class QAudioSource;
class QIODevice;

// The microphone of a voice conversation, living on a thread of its own: an
// input device in its preferred format, cut into 4096-frame blocks,
// each converted to 16 kHz mono s16 with its level. A new resampling stream
// is made from the real format at each open and dropped at close.
class LiveVoiceCapture : public QObject
{
    Q_OBJECT

public:
    explicit LiveVoiceCapture(QObject *parent = nullptr);
    ~LiveVoiceCapture() override;

    // Call on the capture's thread; false when the device does not open.
    bool open(const QAudioDevice &device);
    void close();

Q_SIGNALS:
    void block(const QByteArray &pcm16k, double level);
    void lost();

private:
    void readAvailable();

    QAudioSource *m_source = nullptr;
    QIODevice *m_input = nullptr;
    std::unique_ptr<LiveVoiceResampler> m_resampler;
    QByteArray m_pending;
};
