/*
 * Writes chat messages as records and keeps the owning session's count, date and title in step.
 * Whole messages go through store() into the current session, while spoken ones go through
 * startLive() and appendPiece() into the session the caller passes. Either way the record is
 * inserted or changed, the workspace is saved and messagesChanged follows. Reading goes through
 * the index, which learns of new messages from the context's signals.
 */
#include "ChatMessageStore.h"

#include "ChatMessageIndex.h"
#include "ChatWorkspace.h"
#include "GraphemeCut.h"
#include "TaskLineEditing.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

ChatMessageStore::ChatMessageStore(ChatWorkspace &workspace, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_index(new ChatMessageIndex(workspace.context(), this))
{
}

ChatSession *ChatMessageStore::currentSession() const
{
    return m_session;
}

void ChatMessageStore::setCurrentSession(ChatSession *session)
{
    m_session = session;
    Q_EMIT currentSessionChanged();
    Q_EMIT messagesChanged();
}

ChatSession *ChatMessageStore::ensureSession()
{
    if (!m_session) {
        auto *session = new ChatSession(QString());
        session->setCreatedAt(m_workspace.nowDate());
        session->setUpdatedAt(m_workspace.nowDate());
        m_workspace.context()->insert(session);
        m_workspace.save();
        // Made current only after the insert and save, so listeners to the two signals meet a
        // session that is already in the context.
        setCurrentSession(session);
    }
    return m_session;
}

ChatMessage *ChatMessageStore::appendUserMessage(const QString &text)
{
    // The marker goes first, so that the space it leaves behind is trimmed too: "Add it
    // [APPLY_TO_NOTE]" becomes "Add it " and then "Add it".
    return store(TaskLineEditing::trimmedSpaces(QString(text).remove(QStringLiteral("[APPLY_TO_NOTE]"))), true);
}

ChatMessage *ChatMessageStore::appendAssistantMessage(const QString &text)
{
    return store(text, false);
}

ChatMessage *ChatMessageStore::store(const QString &text, bool fromUser)
{
    const std::optional<QUuid> sessionId = m_session ? std::optional<QUuid>(m_session->id()) : std::nullopt;
    auto *message = new ChatMessage(text, fromUser ? MessageRole::User : MessageRole::Assistant, sessionId);
    message->setCreatedAt(m_workspace.nowDate());
    m_workspace.context()->insert(message);
    if (m_session) {
        m_session->setMessageCount(m_session->messageCount() + 1);
        m_session->setUpdatedAt(m_workspace.nowDate());
        // The title waits for an assistant message that brings the count to three or more; when
        // user and assistant strictly alternate, that is the fourth message. A title that is still
        // empty is tried again at the next reply.
        if (!fromUser && m_session->title().isEmpty() && m_session->messageCount() >= 3)
            titleSession(m_session);
    }
    m_workspace.save();
    Q_EMIT messagesChanged();
    return message;
}

void ChatMessageStore::appendLiveUserTranscript(const QString &piece, ChatSession *session)
{
    // The session matters only when a message is started; a later piece joins the live message
    // whatever session is passed. If that message has been deleted, the QPointer is null and the
    // piece starts a new one.
    if (m_liveUser) {
        appendPiece(m_liveUser, piece);
        return;
    }
    m_liveAssistant = nullptr;
    m_liveUser = startLive(piece, MessageRole::User, session);
}

void ChatMessageStore::appendLiveAssistantTranscript(const QString &piece, ChatSession *session)
{
    if (m_liveAssistant) {
        appendPiece(m_liveAssistant, piece);
        return;
    }
    m_liveAssistant = startLive(piece, MessageRole::Assistant, session);
    // startLive() has already counted and saved the message, so a title set here needs its own
    // save.
    if (session && session->title().isEmpty() && session->messageCount() >= 3) {
        titleSession(session);
        m_workspace.save();
    }
}

void ChatMessageStore::endLiveTranscriptMessages()
{
    m_liveUser = nullptr;
    m_liveAssistant = nullptr;
}

ChatMessage *ChatMessageStore::startLive(const QString &piece, MessageRole role, ChatSession *session)
{
    auto *message = new ChatMessage(piece, role, session ? std::optional<QUuid>(session->id()) : std::nullopt);
    message->setCreatedAt(m_workspace.nowDate());
    m_workspace.context()->insert(message);
    if (session) {
        session->setMessageCount(session->messageCount() + 1);
        session->setUpdatedAt(m_workspace.nowDate());
    }
    m_workspace.save();
    Q_EMIT messagesChanged();
    return message;
}

void ChatMessageStore::appendPiece(ChatMessage *message, const QString &piece)
{
    message->setContent(message->content() + piece);
    m_workspace.save();
    Q_EMIT messagesChanged();
}

QList<ChatMessage *> ChatMessageStore::sessionMessages() const
{
    return m_session ? messagesOf(m_session->id()) : QList<ChatMessage *>();
}

QList<ChatMessage *> ChatMessageStore::messagesOf(const QUuid &id) const
{
    return m_index->messagesOf(id);
}

QList<ChatSession *> ChatMessageStore::sessions() const
{
    QList<ChatSession *> all = m_workspace.context()->fetch<ChatSession>();
    // Sessions with the same update date keep the order of the fetch.
    std::stable_sort(all.begin(), all.end(),
                     [](const ChatSession *a, const ChatSession *b) { return a->updatedAt() > b->updatedAt(); });
    return all;
}

void ChatMessageStore::titleSession(ChatSession *session)
{
    const QList<ChatMessage *> messages = messagesOf(session->id());
    const auto first = std::find_if(messages.cbegin(), messages.cend(),
                                    [](const ChatMessage *m) { return m->role() == MessageRole::User; });
    // Without a user message the title stays as it is.
    if (first != messages.cend())
        session->setTitle(titleFrom((*first)->content()));
}

QString ChatMessageStore::titleFrom(const QString &firstUserMessage)
{
    const QString trimmed = firstUserMessage.trimmed();
    const GraphemeCut::Prefix head = GraphemeCut::prefix(trimmed, kTitleLength);
    if (!head.more)
        return trimmed;
    QString cut = trimmed.left(head.length);
    // Drops the word that the cut may have split. If the last space of the kept start is at index
    // 36, the title is the first 36 characters and "..."; a start without a space is kept whole.
    if (const qsizetype space = cut.lastIndexOf(u' '); space >= 0)
        cut.truncate(space);
    return cut + QStringLiteral("...");
}
