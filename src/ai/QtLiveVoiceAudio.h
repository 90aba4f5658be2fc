#pragma once

#include "LiveVoiceAudio.h"

#include <QObject>
#include <QThread>
#include <QTimer>

class LiveVoiceCapture;
class LiveVoicePlayback;
class PulseDefaultDevices;
class QAudioDevice;
class QAudioSink;
class QMediaDevices;

// The voice conversation's sound through Qt Multimedia (PulseAudio or
// PipeWire's PulseAudio server on Linux): the microphone captured on a thread
// of its own, the model's 24 kHz speech pushed to the sink from our own queue
// every few milliseconds (so a flush leaves only the sink's short buffer), and the
// output route asked of libpulse. Nothing is opened before the first start.
// A switch of the default input (from Qt's device list or the server's
// subscription) reopens the microphone on the new default; when that is no
// microphone (none, or the monitor of a sink, which the server falls back to
// when the last input goes away) or does not open, the conversation is told
// the device is lost. A switch of the default output moves the speech to it.
class QtLiveVoiceAudio : public QObject, public LiveVoiceAudio
{
    Q_OBJECT

public:
    explicit QtLiveVoiceAudio(QObject *parent = nullptr);
    ~QtLiveVoiceAudio() override;

    bool microphoneAvailable() override;
    bool soundServerAnswers() override;
    bool start(Handlers handlers) override;
    void stop() override;
    void play(const QByteArray &pcm24k) override;
    void flush() override;
    bool isHeadphoneOutput() override;

private:
    void setUp();
    QAudioDevice microphone() const;
    bool openCapture();
    void closeCapture();
    bool openSink();
    void closeSink();
    // After a failure of the microphone, or a change of the inputs that leaves another default.
    void reopenCapture(bool failed);
    void outputChanged();
    void feed();

    bool m_setUp = false;
    QThread m_thread;
    LiveVoiceCapture *m_capture = nullptr; // lives on m_thread
    LiveVoicePlayback *m_playback = nullptr;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_output = nullptr;
    QTimer m_feedTimer;
    QMediaDevices *m_devices = nullptr;
    PulseDefaultDevices *m_defaults = nullptr;
    QByteArray m_captureDevice; // the id of the input being recorded; empty when none
    Handlers m_handlers;
    bool m_running = false;
};
