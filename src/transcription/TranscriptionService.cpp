#include "TranscriptionService.h"

#include "SystemAudioMonitor.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"

TranscriptionService &TranscriptionService::shared()
{
    static TranscriptionService instance(Preferences::shared(), SystemAudioMonitor::shared());
    return instance;
}

TranscriptionService::TranscriptionService(Preferences &preferences, SystemAudioMonitor &monitor, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_monitor(monitor)
{
}

TranscriptionService::~TranscriptionService() = default;

Note *TranscriptionService::recordingNote() const
{
    return m_recordingNote;
}

Transcription *TranscriptionService::currentTranscription() const
{
    return m_currentTranscription;
}

void TranscriptionService::setRecording(Note *note, Transcription *transcription)
{
    m_recordingNote = note;
    m_currentTranscription = transcription;
    m_isRecording = true;
    Q_EMIT recordingNoteChanged();
    Q_EMIT currentTranscriptionChanged();
    Q_EMIT isRecordingChanged();
}

void TranscriptionService::setLiveText(const QString &text)
{
    m_liveText = text;
    Q_EMIT liveTextChanged();
}

void TranscriptionService::setAudioLevel(float level)
{
    m_audioLevel = level;
    Q_EMIT audioLevelChanged();
}

void TranscriptionService::stopRecording()
{
    if (Transcription *transcription = m_currentTranscription; transcription && m_isRecording) {
        const Date end = Date::now();
        transcription->setEndedAt(end);
        transcription->setDuration(end.timeIntervalSince(transcription->startedAt()));
        transcription->setStatusRawValue(QStringLiteral("completed"));
    }
    m_isRecording = false;
    m_audioLevel = 0.0f;
    Q_EMIT audioLevelChanged();
    Q_EMIT isRecordingChanged();
    if (m_preferences.boolValue(QStringLiteral("listeningForConversations"), true))
        m_monitor.resumeAfterTranscription();
}
