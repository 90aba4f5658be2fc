/*
 * Keeps the header of one conversation as a Record: an id, a title, two dates and a message count.
 * Each accessor passes its Property enumerator to the base class's get or set, so the class
 * declares no data members of its own. The Q_PROPERTY lines name the same accessors, so generic
 * code working through the meta-object and direct callers meet in the same stored values.
 */
#pragma once

#include "platform/store/Record.h"

#include <optional>

class ChatSession : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(Date createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(Date updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY updatedAtChanged)
    Q_PROPERTY(qint64 messageCount READ messageCount WRITE setMessageCount NOTIFY messageCountChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property { Id, Title, CreatedAt, UpdatedAt, MessageCount };

    static EntityDescription &entityDescription();

    // A new conversation header in no context.
    explicit ChatSession(const QString &title);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString title() const { return get<QString>(Title); }
    void setTitle(const QString &value) { set(Title, value); }
    Date createdAt() const { return get<Date>(CreatedAt); }
    void setCreatedAt(const Date &value) { set(CreatedAt, value); }
    Date updatedAt() const { return get<Date>(UpdatedAt); }
    void setUpdatedAt(const Date &value) { set(UpdatedAt, value); }
    // A stored number, not a count taken from the messages: code that adds or removes messages has
    // to bring it up to date with setMessageCount().
    qint64 messageCount() const { return get<qint64>(MessageCount); }
    void setMessageCount(qint64 value) { set(MessageCount, value); }

Q_SIGNALS:
    void idChanged();
    void titleChanged();
    void createdAtChanged();
    void updatedAtChanged();
    void messageCountChanged();

private:
    explicit ChatSession(LoadingTag);
};
