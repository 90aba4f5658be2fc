#pragma once

#include "model/ChatMessage.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ChatMessage;
class ChatMessageIndex;
class ChatSession;
class ChatWorkspace;

// The stored conversations of the assistant panel: the current session, its
// messages oldest first, and the session's count, date and title. Every
// message is stored "sent"; each store saves the context.
class ChatMessageStore : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kTitleLength = 40;

    explicit ChatMessageStore(ChatWorkspace &workspace, QObject *parent = nullptr);

    ChatSession *currentSession() const;
    void setCurrentSession(ChatSession *session);
    // The current session, created (untitled) and saved when there is none.
    ChatSession *ensureSession();

    // The user's message without the "[APPLY_TO_NOTE]" marker, trimmed of spaces and tabs.
    ChatMessage *appendUserMessage(const QString &text);
    // Stored unchanged, also when empty; without a session it belongs to none.
    ChatMessage *appendAssistantMessage(const QString &text);

    // Voice mode: a spoken piece grows the live message of its speaker, or
    // starts one (a user piece also ends the live reply). Each piece is saved.
    void appendLiveUserTranscript(const QString &piece, ChatSession *session);
    void appendLiveAssistantTranscript(const QString &piece, ChatSession *session);
    // The model's turn ended or the conversation closed: the next piece starts a new message.
    void endLiveTranscriptMessages();

    // The current session's messages, oldest first.
    QList<ChatMessage *> sessionMessages() const;
    // Every session, newest first.
    QList<ChatSession *> sessions() const;

    // The first user message's start, cut before a space at 40 characters.
    static QString titleFrom(const QString &firstUserMessage);

Q_SIGNALS:
    void messagesChanged();
    void currentSessionChanged();

private:
    ChatMessage *store(const QString &text, bool fromUser);
    void titleSession(ChatSession *session);

    QList<ChatMessage *> messagesOf(const QUuid &sessionId) const;
    ChatMessage *startLive(const QString &piece, MessageRole role, ChatSession *session);
    void appendPiece(ChatMessage *message, const QString &piece);

    ChatWorkspace &m_workspace;
    ChatMessageIndex *m_index;
    QPointer<ChatSession> m_session;
    QPointer<ChatMessage> m_liveUser;
    QPointer<ChatMessage> m_liveAssistant;
};
