/*
 * Passes the panel's voice calls on to the service and turns the service's state into the status
 * the panel shows. It keeps no state of its own: each getter asks the service at that moment.
 * Handlers set on this object reach the service in start() and are taken off it again in the
 * destructor.
 */
#include "LiveVoiceConversation.h"

#include "ai/LiveVoiceService.h"

LiveVoiceConversation::LiveVoiceConversation(LiveVoiceService &service, QObject *parent)
    : VoiceConversation(parent), m_service(service)
{
    // Four separate signals end in the one changed(), which does not say what changed, so a
    // listener reads the getters again.
    connect(&service, &LiveVoiceService::statusChanged, this, &VoiceConversation::changed);
    connect(&service, &LiveVoiceService::micLevelChanged, this, &VoiceConversation::changed);
    connect(&service, &LiveVoiceService::isModelSpeakingChanged, this, &VoiceConversation::changed);
    connect(&service, &LiveVoiceService::isThinkingChanged, this, &VoiceConversation::changed);
}

LiveVoiceConversation::~LiveVoiceConversation()
{
    // The application's conversation outlives the panel: it must not call handlers that are gone.
    m_service.onUserTranscriptDelta = nullptr;
    m_service.onModelTranscriptDelta = nullptr;
    m_service.onModelTurnComplete = nullptr;
    m_service.onToolCalls = nullptr;
    m_service.onClose = nullptr;
}

VoiceConversation::Status LiveVoiceConversation::status() const
{
    switch (m_service.status()) {
    case LiveVoiceService::Status::Connecting: return Status::Connecting;
    case LiveVoiceService::Status::Listening: return Status::Listening;
    case LiveVoiceService::Status::Idle: break;
    }
    // The service has no error status of its own: idle with an error message counts as Error, idle
    // without one as Idle.
    return m_service.errorMessage().isEmpty() ? Status::Idle : Status::Error;
}

double LiveVoiceConversation::micLevel() const
{
    return m_service.micLevel();
}

bool LiveVoiceConversation::isModelSpeaking() const
{
    return m_service.isModelSpeaking();
}

bool LiveVoiceConversation::isThinking() const
{
    return m_service.isThinking();
}

void LiveVoiceConversation::start(const QString &systemInstruction, const QString &voiceName, const QJsonArray &tools,
                                  bool muteOutput)
{
    // The handlers go over before the service starts, so that they are in place for whatever it
    // reports first.
    m_service.onUserTranscriptDelta = onUserTranscriptDelta;
    m_service.onModelTranscriptDelta = onModelTranscriptDelta;
    m_service.onModelTurnComplete = onModelTurnComplete;
    m_service.onToolCalls = onToolCalls;
    m_service.onClose = onClose;
    m_service.start(systemInstruction, voiceName, tools, muteOutput);
}

void LiveVoiceConversation::stop()
{
    m_service.stop();
}

void LiveVoiceConversation::setMuteOutput(bool mute)
{
    m_service.setMuteOutput(mute);
}
