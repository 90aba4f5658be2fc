/*
 * Defines the stored form of a chat session and the starting values of a new one. Messages are not
 * related to it in the description; it holds only a count of them.
 */
#include "ChatSession.h"

EntityDescription &ChatSession::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("ChatSession", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::attribute("title", AttributeType::String),
                                        P::attribute("createdAt", AttributeType::Date),
                                        P::attribute("updatedAt", AttributeType::Date),
                                        P::attribute("messageCount", AttributeType::Int),
                                    },
                                    [] { return new ChatSession(Loading); });
    return entity;
}

// Leaves every property unassigned, so no new id or dates are made.
ChatSession::ChatSession(LoadingTag tag) : Record(entityDescription(), tag) {}

ChatSession::ChatSession(const QString &title) : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setTitle(title);
    setCreatedAt(Date::now());
    // A second reading of the clock, so updatedAt may be slightly later than createdAt even in an
    // untouched session.
    setUpdatedAt(Date::now());
    setMessageCount(0);
}
