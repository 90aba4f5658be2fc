#pragma once

#include "ai/GeminiFunctionCall.h"

#include <QFuture>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The spoken conversation as the assistant panel drives it: its state, the
// levels its controls draw, start, stop and mute, and the handlers the panel
// installs before each start. The application hands in the realtime voice
// service; tests hand in a scripted one.
class VoiceConversation : public QObject
{
    Q_OBJECT

public:
    enum class Status { Idle, Connecting, Listening, Error };

    using QObject::QObject;

    virtual Status status() const = 0;
    virtual double micLevel() const = 0;
    virtual bool isModelSpeaking() const = 0;
    // The user has spoken and the model has not answered yet.
    virtual bool isThinking() const = 0;

    virtual void start(const QString &systemInstruction, const QString &voiceName, const QJsonArray &tools,
                       bool muteOutput) = 0;
    // Closes a running conversation; onClose follows without a reason.
    virtual void stop() = 0;
    virtual void setMuteOutput(bool mute) = 0;

    // Connecting or listening.
    bool isActive() const { return status() == Status::Connecting || status() == Status::Listening; }

    std::function<void(const QString &)> onUserTranscriptDelta;
    std::function<void(const QString &)> onModelTranscriptDelta;
    std::function<void()> onModelTurnComplete;
    std::function<QFuture<QString>(const GeminiFunctionCalls &)> onToolCalls;
    std::function<void(const std::optional<QString> &reason)> onClose;

Q_SIGNALS:
    // The status, a level, the speaking or the thinking state changed.
    void changed();
};
