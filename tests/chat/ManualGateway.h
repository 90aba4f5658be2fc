#pragma once

#include "chat/ChatGateway.h"

#include <QPromise>
#include <memory>

// Answers each chat request when the test says so.
class ManualGateway : public ChatGateway
{
public:
    QFuture<GeminiResult<ChatReply>> chat(const ChatRequest &request) override
    {
        ++requests;
        lastRequest = request;
        promise = std::make_unique<QPromise<GeminiResult<ChatReply>>>();
        promise->start();
        return promise->future();
    }
    QString cleanResponseText(const QString &text) const override { return text; }

    void answer(const QString &text)
    {
        promise->addResult(GeminiResult<ChatReply>(ChatReply{text, std::nullopt}));
        promise->finish();
    }

    int requests = 0;
    ChatRequest lastRequest;
    std::unique_ptr<QPromise<GeminiResult<ChatReply>>> promise;
};
