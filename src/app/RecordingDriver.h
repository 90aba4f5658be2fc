#pragma once

#include <QObject>

// Records for the quit test (tests/app/tst_quitsignals.cpp), which starts
// Quillet with --recording-driver, plays speech into the microphone and then
// ends Quillet with a signal. Asks for a new transcription as the menu's
// New Transcription (Ctrl+R) does; once the recording runs it prints
// "recording <note id>", and after each change of the live text
// "heard <live text>". Lines go to standard output unbuffered.
class RecordingDriver : public QObject
{
    Q_OBJECT

public:
    static constexpr char Option[] = "--recording-driver";

    explicit RecordingDriver(QObject *parent = nullptr);

    void start();

private:
    void recordingChanged();
    void liveTextChanged();
};
