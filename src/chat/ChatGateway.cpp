#include "ChatGateway.h"

#include "ai/GeminiService.h"

QFuture<GeminiResult<ChatReply>> GeminiChatGateway::chat(const ChatRequest &request)
{
    return m_service.chatWithNote(request);
}

QString GeminiChatGateway::cleanResponseText(const QString &text) const
{
    return GeminiService::cleanResponseText(text);
}
