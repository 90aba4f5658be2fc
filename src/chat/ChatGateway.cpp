/*
 * Sends chat requests through GeminiService with a fresh abort handle for each, so abort() acts on
 * the latest request only.
 */
#include "ChatGateway.h"

#include "ai/GeminiService.h"
#include "ai/RequestAbort.h"

GeminiChatGateway::GeminiChatGateway(GeminiService &service) : m_service(service) {}

GeminiChatGateway::~GeminiChatGateway() = default;

QFuture<GeminiResult<ChatReply>> GeminiChatGateway::chat(const ChatRequest &request)
{
    m_abort = std::make_unique<RequestAbort>();
    return m_service.chatWithNote(request, m_abort.get());
}

void GeminiChatGateway::abort()
{
    // Before the first chat() there is no handle, and nothing happens.
    if (m_abort)
        m_abort->abort();
}

QString GeminiChatGateway::cleanResponseText(const QString &text) const
{
    return GeminiService::cleanResponseText(text);
}
