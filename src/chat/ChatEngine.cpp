/*
 * Joins the parts behind the assistant panel and passes its calls on to them. A typed message goes
 * through send(), which stores it and then either answers it on the spot or starts the
 * conversation loop. Voice mode writes its transcripts to a session chosen at its start and uses
 * the same tool pass as the loop. Deletions asked for by the tools wait in the executor until
 * confirmDeletion() or cancelDeletion() is called. The parts share one workspace, so they see the
 * same note and scope.
 */
#include "ChatEngine.h"

#include "AssistantNoteDeletion.h"
#include "AttachmentBackfill.h"
#include "ChatGateway.h"
#include "ChatMessageStore.h"
#include "ConversationLoop.h"
#include "EmailDrafts.h"
#include "FolderCombiner.h"
#include "GoogleCalendarTool.h"
#include "GraphemeCut.h"
#include "PortalDraftOpener.h"
#include "ToolExecutor.h"
#include "ToolPass.h"
#include "VoicePrompt.h"
#include "ai/GeminiService.h"
#include "attachments/LocalAttachmentIndex.h"
#include "google/GoogleAuthService.h"
#include "google/GoogleCalendarService.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "platform/FutureResult.h"
#include "shell/AnalyticsService.h"

// Services handed in are kept as plain pointers and must outlive the engine; those made here
// belong to it. Gateway, calendar and email are set once this is done, while analytics may stay
// null and is checked before use.
ChatEngine::ChatEngine(ModelContext *context, AppState *appState, Services services, QObject *parent)
    : QObject(parent), m_workspace(context, appState), m_services(services)
{
    if (m_services.lock)
        m_workspace.setNoteLock(*m_services.lock);
    if (!m_services.gateway) {
        m_ownGateway = std::make_unique<GeminiChatGateway>(GeminiService::shared());
        m_services.gateway = m_ownGateway.get();
    }
    if (!m_services.calendar) {
        m_ownCalendar = std::make_unique<GoogleCalendarTool>(m_workspace, GoogleAuthService::shared(),
                                                             GoogleCalendarService::shared());
        m_services.calendar = m_ownCalendar.get();
    }
    if (!m_services.email) {
        m_ownEmail = std::make_unique<PortalDraftOpener>();
        m_services.email = m_ownEmail.get();
    }
    // The order matters: the tool pass takes the executor, and the loop takes both the tool pass
    // and the message store, by reference.
    m_messages = new ChatMessageStore(m_workspace, this);
    m_executor = new ToolExecutor(m_workspace, *m_services.email, this);
    m_backfill = new AttachmentBackfill(m_workspace, this);
    m_deletion = new AssistantNoteDeletion(
        context, appState, m_services.lock ? *m_services.lock : NoteLockService::shared(),
        m_services.index ? *m_services.index : LocalAttachmentIndex::shared(), m_services.analytics, this);
    m_tools = new ToolPass(*m_executor, *m_services.calendar, m_services.analytics, this);
    m_loop = new ConversationLoop(m_workspace, *m_services.gateway, *m_tools, *m_messages, m_services.analytics, this);
    connect(m_loop, &ConversationLoop::runningChanged, this, &ChatEngine::loadingChanged);
    connect(m_messages, &ChatMessageStore::messagesChanged, this, &ChatEngine::messagesChanged);
    connect(m_executor, &ToolExecutor::deletionConfirmationRequested, this,
            [this] { Q_EMIT deletionConfirmationRequested(pendingDeletionTitle()); });
}

// Defined here because the header merely declares the types that the unique_ptr members delete.
ChatEngine::~ChatEngine() = default;

bool ChatEngine::isLoading() const
{
    return m_loop->isRunning();
}

bool ChatEngine::send(const QString &text)
{
    // Only an empty text is refused: a text of spaces is sent, and stored empty.
    if (text.isEmpty() || isLoading())
        return false;
    // The session must exist before the message is appended, as startNewConversation() leaves
    // none.
    m_messages->ensureSession();
    const ChatMessage *stored = m_messages->appendUserMessage(text);
    if (m_services.analytics) {
        // The length of what was stored, marker and outer spaces gone, in characters.
        const QString &content = stored->content();
        // The content's size in UTF-16 units is a high enough limit for the count, since a
        // character takes at least one unit; a thumbs-up emoji has size 2 and counts as 1.
        m_services.analytics->trackChatMessageSent(m_workspace.isFolderMode() ? QStringLiteral("folder")
                                                                              : QStringLiteral("note"),
                                                   int(GraphemeCut::countUpTo(content, content.size())));
    }
    // A request to combine all notes is answered before send() returns, without starting the loop.
    if (FolderCombiner::isCombineAllRequest(text))
        m_messages->appendAssistantMessage(FolderCombiner::answer(FolderCombiner::combine(m_workspace)));
    else
        m_loop->start(text);
    return true;
}

void ChatEngine::stop()
{
    m_loop->stop();
}

ChatSession *ChatEngine::currentSession() const
{
    return m_messages->currentSession();
}

QList<ChatMessage *> ChatEngine::currentMessages() const
{
    return m_messages->sessionMessages();
}

void ChatEngine::startNewConversation()
{
    // Ignored while the loop runs, so the current session is not switched under an answer in
    // progress. The same holds for openConversation().
    if (!isLoading())
        m_messages->setCurrentSession(nullptr);
}

void ChatEngine::openConversation(ChatSession *session)
{
    if (!isLoading())
        m_messages->setCurrentSession(session);
}

ChatSession *ChatEngine::startVoiceConversation()
{
    // Remembered apart from the current session, so transcripts keep going to this one if the user
    // opens another conversation. The QPointer turns null if the session is deleted.
    m_voiceSession = m_messages->ensureSession();
    return m_voiceSession;
}

QFuture<QString> ChatEngine::handleVoiceToolCalls(const GeminiFunctionCalls &calls)
{
    return FutureResult::then(m_tools->run(calls), this, [](const ToolPass::Result &result) { return result.text(); });
}

void ChatEngine::appendVoiceUserTranscript(const QString &piece)
{
    m_messages->appendLiveUserTranscript(piece, m_voiceSession);
}

void ChatEngine::appendVoiceAssistantTranscript(const QString &piece)
{
    m_messages->appendLiveAssistantTranscript(piece, m_voiceSession);
}

void ChatEngine::endVoiceTurn()
{
    m_messages->endLiveTranscriptMessages();
}

void ChatEngine::handleVoiceClose(const std::optional<QString> &reason)
{
    // Runs for a normal close too, so live messages are ended before any error is reported.
    m_messages->endLiveTranscriptMessages();
    if (reason && !reason->isEmpty())
        Q_EMIT voiceErrorOccurred(*reason);
}

QString ChatEngine::voiceSystemPrompt() const
{
    return VoicePrompt::build(m_workspace, m_workspace.now());
}

// With three notes waiting this gives the first one's title, although confirmDeletion() goes
// through all three.
QString ChatEngine::pendingDeletionTitle() const
{
    const QList<Note *> pending = m_executor->pendingDeletion();
    return pending.isEmpty() ? QString() : pending.constFirst()->title();
}

QList<Note *> ChatEngine::pendingDeletion() const
{
    return m_executor->pendingDeletion();
}

void ChatEngine::confirmDeletion()
{
    // Works on the list the executor hands over. The save comes after the loop, so several
    // deletions share one save.
    const QList<Note *> notes = m_executor->takePendingDeletion();
    for (Note *note : notes)
        m_deletion->deleteNote(note);
    m_workspace.save();
}

void ChatEngine::cancelDeletion()
{
    m_executor->cancelDeletion();
}
