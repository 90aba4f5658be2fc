/*
 * Declares a chat message as a stored record with typed access to its properties. Getters and
 * setters keep no fields of their own: they go through get and set of Record, or getOptional and
 * setOptional where a value may be absent, with the Property enum as key. The role is stored as
 * text and interpreted only when role() is called.
 */
#pragma once

#include "platform/store/Record.h"

#include <optional>

// Who wrote a chat message; stored as its raw value.
enum class MessageRole { User, Assistant, System };
// The text written to roleRawValue; messageRoleFromRawValue must accept each text this returns, or
// a stored role would read back as user.
QString rawValue(MessageRole role);
// Exact, case-sensitive match of a raw value.
std::optional<MessageRole> messageRoleFromRawValue(QStringView raw);

class ChatMessage : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(std::optional<QUuid> sessionId READ sessionId WRITE setSessionId NOTIFY sessionIdChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString roleRawValue READ roleRawValue WRITE setRoleRawValue NOTIFY roleRawValueChanged)
    Q_PROPERTY(QString statusRawValue READ statusRawValue WRITE setStatusRawValue NOTIFY statusRawValueChanged)
    Q_PROPERTY(Date createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(std::optional<QByteArray> toolCalls READ toolCalls WRITE setToolCalls NOTIFY toolCallsChanged)
    Q_PROPERTY(std::optional<QByteArray> toolResults READ toolResults WRITE setToolResults NOTIFY toolResultsChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property { Id, SessionId, Content, RoleRawValue, StatusRawValue, CreatedAt, ToolCalls, ToolResults };

    // One description shared by all messages; both constructors hand it to Record.
    static EntityDescription &entityDescription();

    // A new "sent" message in no context.
    ChatMessage(const QString &content, MessageRole role, const std::optional<QUuid> &sessionId);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    // Nullopt means the message has no session. The link is a plain id and not a relationship to a
    // session record, so nothing in this class checks that such a session exists.
    std::optional<QUuid> sessionId() const { return getOptional<QUuid>(SessionId); }
    void setSessionId(const std::optional<QUuid> &value) { setOptional(SessionId, value); }
    QString content() const { return get<QString>(Content); }
    void setContent(const QString &value) { set(Content, value); }
    QString roleRawValue() const { return get<QString>(RoleRawValue); }
    // Takes any text without checking it; passing rawValue(role) keeps role() in agreement with
    // what was meant.
    void setRoleRawValue(const QString &value) { set(RoleRawValue, value); }
    // Plain text with no enum behind it; the public constructor starts it as "sent".
    QString statusRawValue() const { return get<QString>(StatusRawValue); }
    void setStatusRawValue(const QString &value) { set(StatusRawValue, value); }
    Date createdAt() const { return get<Date>(CreatedAt); }
    void setCreatedAt(const Date &value) { set(CreatedAt, value); }
    // Raw bytes that this class neither parses nor checks; nullopt, the state of a new message,
    // differs from an empty array.
    std::optional<QByteArray> toolCalls() const { return getOptional<QByteArray>(ToolCalls); }
    void setToolCalls(const std::optional<QByteArray> &value) { setOptional(ToolCalls, value); }
    std::optional<QByteArray> toolResults() const { return getOptional<QByteArray>(ToolResults); }
    void setToolResults(const std::optional<QByteArray> &value) { setOptional(ToolResults, value); }

    // The role of roleRawValue; any text that names no role reads as user.
    MessageRole role() const;

Q_SIGNALS:
    // Each signal is the NOTIFY of the property it is named after, so renaming one means changing
    // its Q_PROPERTY line too. The setters contain no emit of their own.
    void idChanged();
    void sessionIdChanged();
    void contentChanged();
    void roleRawValueChanged();
    void statusRawValueChanged();
    void createdAtChanged();
    void toolCallsChanged();
    void toolResultsChanged();

private:
    // Private, so that only the factory in entityDescription makes a message without initial
    // values.
    explicit ChatMessage(LoadingTag);
};
