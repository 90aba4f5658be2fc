#include "AssistantPanelAssembly.h"

#include "InlineChatBar.h"
#include "ai/LiveVoiceService.h"
#include "chat/AssistantPanelState.h"
#include "chat/ChatEngine.h"
#include "chat/ControllerRecordingEngine.h"
#include "chat/LiveVoiceConversation.h"
#include "chat/MonitorMeetingDetector.h"
#include "note/NoteEditedText.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "transcription/RecordingController.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"

AssistantPanelAssembly::AssistantPanelAssembly(ModelContext *context, AppState *appState, QObject *parent)
    : QObject(parent), m_detector(std::make_unique<MonitorMeetingDetector>(SystemAudioMonitor::shared()))
{
    AnalyticsService &analytics = AnalyticsService::shared();
    auto *engine = new ChatEngine(context, appState, {nullptr, nullptr, nullptr, &analytics}, this);
    // The application's one voice conversation (made with this machine's sound at start).
    auto *voice = new LiveVoiceConversation(LiveVoiceService::shared(), this);
    auto *controller =
        new RecordingController(context, appState, TranscriptionService::shared(), SystemAudioMonitor::shared(), this);
    // A saved transcript reaches a locked note only through its lock.
    controller->setNoteText(NoteEditedText::access());
    auto *recorder = new ControllerRecordingEngine(*controller, this);
    auto *state = new AssistantPanelState({engine, voice, recorder, m_detector.get(), &analytics}, appState, this);
    // The state lets go of the conversation's handlers when it goes, so the conversation goes after it.
    voice->setParent(state);
    m_panel = new InlineChatBar(state);
}

AssistantPanelAssembly::~AssistantPanelAssembly()
{
    delete m_panel;
}
