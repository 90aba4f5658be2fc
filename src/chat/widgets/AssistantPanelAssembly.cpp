#include "AssistantPanelAssembly.h"

#include "InlineChatBar.h"
#include "ai/LiveVoiceService.h"
#include "ai/QtLiveVoiceAudio.h"
#include "chat/AssistantPanelState.h"
#include "chat/ChatEngine.h"
#include "chat/ControllerRecordingEngine.h"
#include "chat/LiveVoiceConversation.h"
#include "chat/MonitorMeetingDetector.h"
#include "editor/MainQueue.h"
#include "platform/ServiceSettings.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "transcription/RecordingController.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"

#include <QElapsedTimer>

AssistantPanelAssembly::AssistantPanelAssembly(ModelContext *context, AppState *appState, QObject *parent)
    : QObject(parent), m_detector(std::make_unique<MonitorMeetingDetector>(SystemAudioMonitor::shared())),
      m_audio(new QtLiveVoiceAudio(this))
{
    AnalyticsService &analytics = AnalyticsService::shared();
    auto *engine = new ChatEngine(context, appState, {nullptr, nullptr, nullptr, &analytics}, this);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_voice = new LiveVoiceService(
        ServiceSettings::shared(), analytics, *m_audio, MainQueue::shared(), [clock] { return clock->elapsed(); },
        this);
    auto *voice = new LiveVoiceConversation(*m_voice, this);
    auto *controller =
        new RecordingController(context, appState, TranscriptionService::shared(), SystemAudioMonitor::shared(), this);
    auto *recorder = new ControllerRecordingEngine(*controller, this);
    auto *state = new AssistantPanelState({engine, voice, recorder, m_detector.get(), &analytics}, appState, this);
    m_panel = new InlineChatBar(state);
}

AssistantPanelAssembly::~AssistantPanelAssembly()
{
    delete m_panel;
}
