#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

class ChatMessage;
class ModelContext;
class Record;

// The stored chat messages by conversation, each conversation's oldest
// first (by createdAt, then in order of insertion). Built from the context
// once and then kept up to date from its insert, remove and change signals,
// so reading a conversation does not scan every message. Messages without a
// session belong to none. Main thread.
class ChatMessageIndex : public QObject
{
    Q_OBJECT

public:
    explicit ChatMessageIndex(ModelContext *context, QObject *parent = nullptr);

    QList<ChatMessage *> messagesOf(const QUuid &sessionId) const;

private:
    void build() const;
    void inserted(Record *record);
    void removed(Record *record);
    void changed(Record *record);
    void add(ChatMessage *message) const;
    void drop(ChatMessage *message) const;

    QPointer<ModelContext> m_context;
    mutable bool m_built = false;
    mutable QHash<QUuid, QList<ChatMessage *>> m_bySession;
    mutable QHash<ChatMessage *, QUuid> m_sessionOf;
    mutable QSet<QUuid> m_unsorted;
};
