#pragma once

#include "ai/ChatReply.h"
#include "ai/ChatRequest.h"
#include "ai/GeminiResult.h"

#include <QFuture>

class GeminiService;

// The assistant's road to the AI model: one request, one reply or error.
class ChatGateway
{
public:
    virtual ~ChatGateway() = default;
    virtual QFuture<GeminiResult<ChatReply>> chat(const ChatRequest &request) = 0;
    virtual QString cleanResponseText(const QString &text) const = 0;
};

// Through the AI proxy.
class GeminiChatGateway : public ChatGateway
{
public:
    explicit GeminiChatGateway(GeminiService &service) : m_service(service) {}
    QFuture<GeminiResult<ChatReply>> chat(const ChatRequest &request) override;
    QString cleanResponseText(const QString &text) const override;

private:
    GeminiService &m_service;
};
