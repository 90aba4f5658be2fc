#pragma once

#include "VoiceConversation.h"

class LiveVoiceService;

// The realtime voice service behind the assistant panel's voice controls.
// The panel's handlers are handed to the service at each start.
class LiveVoiceConversation : public VoiceConversation
{
    Q_OBJECT

public:
    explicit LiveVoiceConversation(LiveVoiceService &service, QObject *parent = nullptr);
    ~LiveVoiceConversation() override;

    Status status() const override;
    double micLevel() const override;
    bool isModelSpeaking() const override;
    bool isThinking() const override;
    void start(const QString &systemInstruction, const QString &voiceName, const QJsonArray &tools,
               bool muteOutput) override;
    void stop() override;
    void setMuteOutput(bool mute) override;

private:
    LiveVoiceService &m_service;
};
