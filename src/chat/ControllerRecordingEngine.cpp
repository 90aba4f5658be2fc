/*
 * Adapts the recording controller and its engine to the RecordingEngine interface. Getters keep no
 * copy and ask the engine at each call, while the engine's many signals are gathered into a few of
 * the interface's own. Commands are split: starting and stopping go through the controller,
 * whereas a language change goes straight to the engine. A listener therefore takes a signal as a
 * hint to read the getters again.
 */
#include "ControllerRecordingEngine.h"

#include "model/Transcription.h"
#include "transcription/RecordingController.h"
#include "transcription/TranscriptionService.h"

ControllerRecordingEngine::ControllerRecordingEngine(RecordingController &controller, QObject *parent)
    : RecordingEngine(parent), m_controller(controller)
{
    controller.leavePendingFlagToOwner();
    // The connections are bound to the engine the controller has at this moment, while the getters
    // ask the controller for it each time.
    TranscriptionService *engine = &controller.engine();
    connect(engine, &TranscriptionService::isRecordingChanged, this, &RecordingEngine::recordingChanged);
    // Finishing shares a signal with recording, so a listener has to read both isRecording() and
    // isFinishing() to tell the states apart.
    connect(engine, &TranscriptionService::isFinishingChanged, this, &RecordingEngine::recordingChanged);
    connect(&controller, &RecordingController::stopped, this, &RecordingEngine::stopped);
    connect(engine, &TranscriptionService::currentTranscriptionChanged, this, &RecordingEngine::recordingChanged);
    connect(engine, &TranscriptionService::audioLevelChanged, this, &RecordingEngine::levelsChanged);
    connect(engine, &TranscriptionService::systemAudioLevelChanged, this, &RecordingEngine::levelsChanged);
    connect(engine, &TranscriptionService::liveTurnsChanged, this, &RecordingEngine::turnsChanged);
    // The start and end of a recording also count as a change of language state. Qt calls
    // connections in the order they were made, so recordingChanged is emitted before
    // languageStateChanged.
    connect(engine, &TranscriptionService::isRecordingChanged, this, &RecordingEngine::languageStateChanged);
    connect(engine, &TranscriptionService::isDetectingLanguageChanged, this, &RecordingEngine::languageStateChanged);
    connect(engine, &TranscriptionService::currentLanguageChanged, this, &RecordingEngine::languageStateChanged);
    connect(engine, &TranscriptionService::languageNotChanged, this, &RecordingEngine::languageNotChanged);
}

bool ControllerRecordingEngine::isRecording() const
{
    return m_controller.engine().isRecording();
}

bool ControllerRecordingEngine::isFinishing() const
{
    return m_controller.engine().isFinishing();
}

float ControllerRecordingEngine::audioLevel() const
{
    return m_controller.engine().audioLevel();
}

float ControllerRecordingEngine::systemAudioLevel() const
{
    return m_controller.engine().systemAudioLevel();
}

// One side alone (the computer's sound on a desktop without a microphone)
// forms no turns: its text, one segment, shows as one turn, live while the
// recording runs.
QList<ConversationTurn> ControllerRecordingEngine::liveTurns() const
{
    const TranscriptionService &engine = m_controller.engine();
    // With both sources the engine forms the turns itself; the code below is for a single source.
    if (engine.currentSource() == TranscriptionSource::Both)
        return engine.liveTurns();
    QList<ConversationTurn> turns;
    const LiveTranscript &transcript = engine.transcript();
    for (const TranscriptionSegment &segment : transcript.segments()) {
        if (segment.text.trimmed().isEmpty())
            continue;
        ConversationTurn turn;
        // Ids number the kept turns, not the segments: "Hello", a blank and "there" give ids 0 and
        // 1.
        turn.id = int(turns.size());
        turn.speaker = segment.speaker.value_or(QString());
        turn.text = segment.text;
        turn.isLive = engine.isRecording();
        // Every turn carries the start of the transcript, not a time of its own; the current time
        // stands in while no start is known.
        turn.timestamp = transcript.startTime().value_or(Date::now());
        turns.append(turn);
    }
    return turns;
}

std::optional<Date> ControllerRecordingEngine::startTime() const
{
    return m_controller.engine().transcript().startTime();
}

std::optional<Date> ControllerRecordingEngine::recordingStartedAt() const
{
    // This start comes from the transcription record and is empty without one, whereas startTime()
    // comes from the live transcript.
    const Transcription *transcription = m_controller.engine().currentTranscription();
    return transcription ? std::optional<Date>(transcription->startedAt()) : std::nullopt;
}

std::optional<Date> ControllerRecordingEngine::recordingStoppedAt() const
{
    return m_controller.engine().stoppedAt();
}

QString ControllerRecordingEngine::detectedLanguageCode() const
{
    return m_controller.engine().currentLanguage();
}

bool ControllerRecordingEngine::isDetectingLanguage() const
{
    return m_controller.engine().isDetectingLanguage();
}

std::optional<QString> ControllerRecordingEngine::start(const QString &language, Note *note, RecordingNoteOrigin origin)
{
    // The note has to be set first, because startTranscription() does not take it as an argument.
    m_controller.setNote(note);
    return m_controller.startTranscription(language, origin);
}

std::optional<QString> ControllerRecordingEngine::startNotice() const
{
    // The notice is reported only while recording, so one the engine still holds afterwards is not
    // shown.
    return m_controller.engine().isRecording() ? m_controller.engine().notice() : std::nullopt;
}

QString ControllerRecordingEngine::startNoticeTitle() const
{
    // A missing title becomes an empty string.
    return m_controller.engine().noticeTitle().value_or(QString());
}

void ControllerRecordingEngine::stopAndSave()
{
    m_controller.stopTranscription();
}

std::optional<QString> ControllerRecordingEngine::changeLanguage(const QString &code)
{
    // A running recording restarts in the new language (or follows the speech
    // for "auto"); outside one nothing happens: the next recording takes the
    // settings' language.
    return m_controller.engine().changeLanguage(code);
}

bool ControllerRecordingEngine::hasSpeechModel(const QString &code) const
{
    return m_controller.engine().hasSpeechModel(code);
}
