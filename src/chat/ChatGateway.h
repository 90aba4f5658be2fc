#pragma once

#include "ai/ChatReply.h"
#include "ai/ChatRequest.h"
#include "ai/GeminiResult.h"

#include <QFuture>
#include <memory>

class GeminiService;
class RequestAbort;

// The assistant's road to the AI model: one request, one reply or error.
class ChatGateway
{
public:
    virtual ~ChatGateway() = default;
    virtual QFuture<GeminiResult<ChatReply>> chat(const ChatRequest &request) = 0;
    virtual QString cleanResponseText(const QString &text) const = 0;
    // Aborts the request under way: its future is cancelled and never
    // answered, not even with an error.
    virtual void abort() {}
};

// Through the AI proxy.
class GeminiChatGateway : public ChatGateway
{
public:
    explicit GeminiChatGateway(GeminiService &service);
    ~GeminiChatGateway() override;
    QFuture<GeminiResult<ChatReply>> chat(const ChatRequest &request) override;
    QString cleanResponseText(const QString &text) const override;
    void abort() override;

private:
    GeminiService &m_service;
    std::unique_ptr<RequestAbort> m_abort; // of the latest request
};
