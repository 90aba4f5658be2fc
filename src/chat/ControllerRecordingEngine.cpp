#include "ControllerRecordingEngine.h"

#include "model/Transcription.h"
#include "transcription/RecordingController.h"
#include "transcription/TranscriptionService.h"

ControllerRecordingEngine::ControllerRecordingEngine(RecordingController &controller, QObject *parent)
    : RecordingEngine(parent), m_controller(controller)
{
    controller.leavePendingFlagToOwner();
    TranscriptionService *engine = &controller.engine();
    connect(engine, &TranscriptionService::isRecordingChanged, this, &RecordingEngine::recordingChanged);
    connect(engine, &TranscriptionService::isFinishingChanged, this, &RecordingEngine::recordingChanged);
    connect(&controller, &RecordingController::stopped, this, &RecordingEngine::stopped);
    connect(engine, &TranscriptionService::currentTranscriptionChanged, this, &RecordingEngine::recordingChanged);
    connect(engine, &TranscriptionService::audioLevelChanged, this, &RecordingEngine::levelsChanged);
    connect(engine, &TranscriptionService::systemAudioLevelChanged, this, &RecordingEngine::levelsChanged);
    connect(engine, &TranscriptionService::liveTurnsChanged, this, &RecordingEngine::turnsChanged);
    connect(engine, &TranscriptionService::isRecordingChanged, this, &RecordingEngine::languageStateChanged);
    connect(engine, &TranscriptionService::isDetectingLanguageChanged, this, &RecordingEngine::languageStateChanged);
    connect(engine, &TranscriptionService::currentLanguageChanged, this, &RecordingEngine::languageStateChanged);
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

QList<ConversationTurn> ControllerRecordingEngine::liveTurns() const
{
    return m_controller.engine().liveTurns();
}

std::optional<Date> ControllerRecordingEngine::startTime() const
{
    return m_controller.engine().transcript().startTime();
}

std::optional<Date> ControllerRecordingEngine::recordingStartedAt() const
{
    const Transcription *transcription = m_controller.engine().currentTranscription();
    return transcription ? std::optional<Date>(transcription->startedAt()) : std::nullopt;
}

QString ControllerRecordingEngine::detectedLanguageCode() const
{
    return m_controller.engine().currentLanguage();
}

bool ControllerRecordingEngine::isDetectingLanguage() const
{
    return m_controller.engine().isDetectingLanguage();
}

std::optional<QString> ControllerRecordingEngine::start(const QString &language, Note *note)
{
    m_controller.setNote(note);
    return m_controller.startTranscription(language);
}

void ControllerRecordingEngine::stopAndSave()
{
    m_controller.stopTranscription();
}

void ControllerRecordingEngine::changeLanguage(const QString &code)
{
    // A running recording restarts in the new language (or follows the speech
    // for "auto"); outside one nothing happens: the next recording takes the
    // settings' language.
    m_controller.engine().changeLanguage(code);
}
