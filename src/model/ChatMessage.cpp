/*
 * Defines the stored form of a chat message and the mapping between roles and their texts. A new
 * message is filled by the public constructor, which stores the role through rawValue; role()
 * reads it back through messageRoleFromRawValue, so both must use the same texts.
 */
#include "ChatMessage.h"

// Created on the first call; entries keep the order of the Property enum.
EntityDescription &ChatMessage::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("ChatMessage", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::optionalAttribute("sessionId", AttributeType::Uuid),
                                        P::attribute("content", AttributeType::String),
                                        P::attribute("roleRawValue", AttributeType::String),
                                        P::attribute("statusRawValue", AttributeType::String),
                                        P::attribute("createdAt", AttributeType::Date),
                                        P::optionalAttribute("toolCalls", AttributeType::Data),
                                        P::optionalAttribute("toolResults", AttributeType::Data),
                                    },
                                    [] { return new ChatMessage(Loading); });
    return entity;
}

// Fills in nothing, unlike the public constructor, which assigns a new id and the current time.
ChatMessage::ChatMessage(LoadingTag tag) : Record(entityDescription(), tag) {}

std::optional<MessageRole> messageRoleFromRawValue(QStringView raw)
{
    if (raw == u"user")
        return MessageRole::User;
    if (raw == u"assistant")
        return MessageRole::Assistant;
    if (raw == u"system")
        return MessageRole::System;
    return std::nullopt;
}

QString rawValue(MessageRole role)
{
    switch (role) {
    case MessageRole::User: return QStringLiteral("user");
    case MessageRole::Assistant: return QStringLiteral("assistant");
    case MessageRole::System: return QStringLiteral("system");
    }
    // Only a value outside the enumerators gets here; it takes the same fallback as role().
    return QStringLiteral("user");
}

// Tool calls and results are left unset. Without a sessionId the message belongs to no session.
ChatMessage::ChatMessage(const QString &content, MessageRole role, const std::optional<QUuid> &sessionId)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setSessionId(sessionId);
    setContent(content);
    setRoleRawValue(rawValue(role));
    setStatusRawValue(QStringLiteral("sent"));
    setCreatedAt(Date::now());
}

MessageRole ChatMessage::role() const
{
    // "Assistant" with a capital letter also reads as user, since the match is exact.
    return messageRoleFromRawValue(roleRawValue()).value_or(MessageRole::User);
}
