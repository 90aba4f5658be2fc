#pragma once

#include "ChatWorkspace.h"
#include "ai/GeminiFunctionCall.h"
#include "model/ChatSession.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <memory>

class AnalyticsService;
class AssistantNoteDeletion;
class LocalAttachmentIndex;
class NoteLockService;
class AttachmentBackfill;
class CalendarTool;
class ChatGateway;
class ChatMessage;
class ChatMessageStore;
class ChatSession;
class ConversationLoop;
class EmailDraftOpener;
class ToolExecutor;
class ToolPass;

// What the assistant panel calls: send and stop, the current conversation
// and its messages, the note and scope the panel works on, and the deletion
// that waits for the user's confirmation. It composes the context, the
// conversation loop, the tool executor and the stored messages. Main thread.
class ChatEngine : public QObject
{
    Q_OBJECT

public:
    // The outside services; tests hand in fakes. Without them the engine
    // asks the shared AI proxy gateway, reads the user's Google calendar and
    // opens drafts through the desktop's e-mail portal.
    struct Services
    {
        ChatGateway *gateway = nullptr;
        CalendarTool *calendar = nullptr;
        EmailDraftOpener *email = nullptr;
        AnalyticsService *analytics = nullptr;
        // The note lock (of the tools and deletions) and the attachment index of deletions; the shared ones when
        // none.
        NoteLockService *lock = nullptr;
        LocalAttachmentIndex *index = nullptr;
    };

    ChatEngine(ModelContext *context, AppState *appState, Services services, QObject *parent = nullptr);
    ~ChatEngine() override;

    ChatWorkspace &workspace() { return m_workspace; }
    ChatMessageStore &messages() { return *m_messages; }
    ToolExecutor &executor() { return *m_executor; }
    AttachmentBackfill &backfill() { return *m_backfill; }

    void setPanelNote(Note *note) { m_workspace.setPanelNote(note); }
    void setScope(ChatWorkspace::Scope scope) { m_workspace.setScope(scope); }

    bool isLoading() const;
    // Stores the user's message and starts answering it; false (nothing
    // done) when the text is empty or an answer is being prepared.
    bool send(const QString &text);
    void stop();

    ChatSession *currentSession() const;
    QList<ChatMessage *> currentMessages() const;
    // A fresh conversation starts with the next message.
    void startNewConversation();
    void openConversation(ChatSession *session);

    // Voice mode. The conversation writes into the current session (made
    // now when there is none); its tool calls run as a text-chat tool pass
    // and give one text for the model, nothing stored.
    ChatSession *startVoiceConversation();
    QFuture<QString> handleVoiceToolCalls(const GeminiFunctionCalls &calls);
    void appendVoiceUserTranscript(const QString &piece);
    void appendVoiceAssistantTranscript(const QString &piece);
    void endVoiceTurn();
    // A reason is shown to the user; a normal close passes none.
    void handleVoiceClose(const std::optional<QString> &reason);
    // The instruction of a spoken conversation, built from the models now.
    QString voiceSystemPrompt() const;

    // The title of the note waiting for deletion; empty when none waits.
    QString pendingDeletionTitle() const;
    QList<Note *> pendingDeletion() const;
    // Deletes the waiting notes (a locked note that is not open stays) and saves once.
    void confirmDeletion();
    AssistantNoteDeletion &deletion() { return *m_deletion; }
    void cancelDeletion();

Q_SIGNALS:
    void loadingChanged(bool loading);
    void messagesChanged();
    void deletionConfirmationRequested(const QString &title);
    void voiceErrorOccurred(const QString &reason);

private:
    ChatWorkspace m_workspace;
    Services m_services;
    std::unique_ptr<ChatGateway> m_ownGateway;
    std::unique_ptr<CalendarTool> m_ownCalendar;
    std::unique_ptr<EmailDraftOpener> m_ownEmail;
    ChatMessageStore *m_messages;
    ToolExecutor *m_executor;
    ToolPass *m_tools;
    AttachmentBackfill *m_backfill;
    AssistantNoteDeletion *m_deletion;
    ConversationLoop *m_loop;
    QPointer<ChatSession> m_voiceSession;
};
