#pragma once

#include "LiveVoiceAudio.h"

#include <QObject>
#include <QThread>
#include <QTimer>

class LiveVoiceCapture;
class LiveVoicePlayback;
class QAudioSink;
class QMediaDevices;

// The voice conversation's sound through Qt Multimedia (PulseAudio or
// PipeWire's PulseAudio server on Linux): the microphone captured on a thread
// of its own, the model's 24 kHz speech pushed to the sink from our own queue
// every few milliseconds (so a flush leaves only the sink's short buffer), and the
// output route asked of libpulse. A change of default input device reopens
// the microphone; when that fails the conversation is told the device is lost.
class QtLiveVoiceAudio : public QObject, public LiveVoiceAudio
{
    Q_OBJECT

public:
    explicit QtLiveVoiceAudio(QObject *parent = nullptr);
    ~QtLiveVoiceAudio() override;

    bool microphoneAvailable() override;
    bool start(Handlers handlers) override;
    void stop() override;
    void play(const QByteArray &pcm24k) override;
    void flush() override;
    bool isHeadphoneOutput() override;

private:
    bool openCapture();
    void closeCapture();
    void inputsChanged();
    void feed();

    QThread m_thread;
    LiveVoiceCapture *m_capture = nullptr; // lives on m_thread
    LiveVoicePlayback *m_playback = nullptr;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_output = nullptr;
    QTimer m_feedTimer;
    QMediaDevices *m_devices = nullptr;
    Handlers m_handlers;
    bool m_running = false;
};
