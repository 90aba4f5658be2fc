/*
 * Turns the shared transcription engine's signals into lines of output. The handlers get no values
 * from the signals; they read the engine's state when they run and stay silent when it holds
 * nothing to print. The start request goes out over the notification bus, not to the engine
 * itself.
 */
#include "RecordingDriver.h"

#include "app/DriverOutput.h"
#include "model/Note.h"
#include "shell/NotificationBus.h"
#include "transcription/LiveTranscript.h"
#include "transcription/TranscriptionService.h"

#include <QUuid>

RecordingDriver::RecordingDriver(QObject *parent) : QObject(parent)
{
    TranscriptionService &engine = TranscriptionService::shared();
    connect(&engine, &TranscriptionService::isRecordingChanged, this, &RecordingDriver::recordingChanged);
    connect(&engine, &TranscriptionService::liveTextChanged, this, &RecordingDriver::liveTextChanged);
}

void RecordingDriver::start()
{
    NotificationBus::shared().post(NotificationName::TriggerNewTranscription);
}

void RecordingDriver::recordingChanged()
{
    const TranscriptionService &engine = TranscriptionService::shared();
    // A change to "not recording", or a recording without a note, has no id to print.
    if (!engine.isRecording() || !engine.recordingNote())
        return;
    DriverOutput::printLine("recording " + engine.recordingNote()->id().toString(QUuid::WithoutBraces).toLatin1());
}

void RecordingDriver::liveTextChanged()
{
    const QString text = TranscriptionService::shared().liveText();
    if (text.isEmpty() || text == LiveTranscript::waitingText())
        return;
    // simplified() turns line breaks into spaces, so one text stays one line.
    DriverOutput::printLine("heard " + text.simplified().toUtf8());
}
