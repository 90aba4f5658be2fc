/*
 * Groups messages by session and sorts a group only when it is read. The first messagesOf()
 * fetches everything through build(); until then the signal handlers ignore records, since that
 * fetch reads the store anyway. Afterwards add() and drop() keep the two hashes in step, and a
 * session whose order may be broken goes into m_unsorted for the next read to sort.
 */
#include "ChatMessageIndex.h"

#include "model/ChatMessage.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace {

bool olderFirst(const ChatMessage *a, const ChatMessage *b)
{
    return a->createdAt() < b->createdAt();
}

} // namespace

ChatMessageIndex::ChatMessageIndex(ModelContext *context, QObject *parent) : QObject(parent), m_context(context)
{
    if (!context)
        return;
    connect(context, &ModelContext::recordInserted, this, &ChatMessageIndex::inserted);
    connect(context, &ModelContext::recordRemoved, this, &ChatMessageIndex::removed);
    connect(context, &ModelContext::recordChanged, this, [this](Record *record, int) { changed(record); });
}

QList<ChatMessage *> ChatMessageIndex::messagesOf(const QUuid &sessionId) const
{
    if (!m_built)
        build();
    const auto bucket = m_bySession.find(sessionId);
    if (bucket == m_bySession.end())
        return {};
    // remove() is true only for a marked session, so an unmarked bucket is returned without
    // sorting.
    if (m_unsorted.remove(sessionId))
        std::stable_sort(bucket->begin(), bucket->end(), olderFirst);
    return *bucket;
}

void ChatMessageIndex::build() const
{
    m_built = true;
    m_bySession.clear();
    m_sessionOf.clear();
    m_unsorted.clear();
    if (!m_context)
        return;
    const QList<ChatMessage *> all = m_context->fetch<ChatMessage>();
    for (ChatMessage *message : all)
        add(message);
}

void ChatMessageIndex::add(ChatMessage *message) const
{
    const std::optional<QUuid> sessionId = message->sessionId();
    if (!sessionId)
        return;
    QList<ChatMessage *> &bucket = m_bySession[*sessionId];
    // Only a message older than the last one breaks the order: after dates 1 and 3, a 2 marks the
    // session, while another 3 does not.
    if (!bucket.isEmpty() && olderFirst(message, bucket.constLast()))
        m_unsorted.insert(*sessionId);
    bucket.append(message);
    m_sessionOf.insert(message, *sessionId);
}

void ChatMessageIndex::drop(ChatMessage *message) const
{
    // Looks up the session the message was filed under, as its own sessionId() may have changed
    // since.
    const auto where = m_sessionOf.find(message);
    if (where == m_sessionOf.end())
        return;
    m_bySession[*where].removeOne(message);
    m_sessionOf.erase(where);
}

void ChatMessageIndex::inserted(Record *record)
{
    if (auto *message = qobject_cast<ChatMessage *>(record); message && m_built)
        add(message);
}

void ChatMessageIndex::removed(Record *record)
{
    if (auto *message = qobject_cast<ChatMessage *>(record); message && m_built)
        drop(message);
}

void ChatMessageIndex::changed(Record *record)
{
    auto *message = qobject_cast<ChatMessage *>(record);
    if (!message || !m_built)
        return;
    const std::optional<QUuid> now = message->sessionId();
    const auto where = m_sessionOf.constFind(message);
    const bool indexed = where != m_sessionOf.cend();
    if (indexed && now && *where == *now) {
        m_unsorted.insert(*now); // its date may have moved
        return;
    }
    // drop() must come first: it finds the old bucket through m_sessionOf, which add() overwrites.
    // If the message has no session now, add() does nothing and it just leaves the index.
    drop(message);
    add(message);
    if (now)
        m_unsorted.insert(*now);
}
