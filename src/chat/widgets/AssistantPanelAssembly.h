#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class AppState;
class InlineChatBar;
class LiveVoiceService;
class MeetingDetector;
class ModelContext;

// Puts the application's assistant panel together from the real services:
// the chat engine, the realtime voice service, the recording controller of
// the shared transcription engine and the meeting detector. It owns them for
// the life of its parent (the main window); the panel itself is handed to
// the main view.
class AssistantPanelAssembly : public QObject
{
    Q_OBJECT

public:
    AssistantPanelAssembly(ModelContext *context, AppState *appState, QObject *parent);
    ~AssistantPanelAssembly() override;

    InlineChatBar *panel() const { return m_panel; }

private:
    std::unique_ptr<MeetingDetector> m_detector;
    QPointer<InlineChatBar> m_panel; // docked in the main view, which may go first
};
