/*
 * Runs one user message through as many model requests and tool passes as it needs, then stores a
 * single assistant message. start() resets the run and calls sendRequest(); onReply() either
 * finishes or runs the requested tools, and afterToolPass() finishes or sends the results back in
 * a further request. Every way out goes through end(), which stores the text and returns to Idle.
 * A stop is noted in m_stopRequested and takes effect at the next stoppedAt() check. Only the
 * answer is stored here, not the user's message.
 */
#include "ConversationLoop.h"

#include "ChatContextBuilder.h"
#include "ChatGateway.h"
#include "ChatMessageStore.h"
#include "ChatWorkspace.h"
#include "ToolExecutor.h"
#include "ToolPass.h"
#include "ToolTexts.h"
#include "WorkspaceStructure.h"
#include "ai/ChatRequest.h"
#include "model/AppSettings.h"
#include "model/ChatMessage.h"
#include "model/Note.h"
#include "platform/FutureResult.h"
#include "shell/AnalyticsService.h"

#include <QJsonObject>
#include <algorithm>

namespace {

// One content entry in the Gemini format: a role and a list of parts, here a single text part.
QJsonObject turn(const QString &role, const QString &text)
{
    return QJsonObject{{QStringLiteral("role"), role},
                       {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
}

} // namespace

ConversationLoop::ConversationLoop(ChatWorkspace &workspace, ChatGateway &gateway, ToolPass &tools,
                                   ChatMessageStore &messages, AnalyticsService *analytics, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_gateway(gateway), m_tools(tools), m_messages(messages),
      m_analytics(analytics)
{
}

void ConversationLoop::start(const QString &message)
{
    // A message that arrives during a run is ignored, not queued.
    if (isRunning())
        return;
    m_message = message;
    m_followUps = 0;
    m_turns.clear();
    m_collected.clear();
    m_refusals.clear();
    m_lastReply.clear();
    m_stopRequested = false;
    m_state = State::Requesting;
    Q_EMIT runningChanged(true);
    sendRequest();
}

void ConversationLoop::stop()
{
    if (!isRunning())
        return;
    // While tools run, only the flag is set: the pass is left to complete, and afterToolPass() or
    // finish() then ends the run.
    m_stopRequested = true;
    if (m_state == State::Requesting) {
        // The reply is dropped and its network request aborted; a stop is never a gateway error.
        ++m_generation;
        m_gateway.abort();
        stoppedAt();
    }
}

// Stores the stopped text and ends when a stop was asked for.
bool ConversationLoop::stoppedAt()
{
    if (!m_stopRequested)
        return false;
    end(qtTrId("chat.generationStopped"));
    return true;
}

// Built anew for each request, so a follow-up carries the notes, tasks and folders as the tools
// have left them. The user's message stays the same, and m_turns adds the earlier tool rounds.
ChatRequest ConversationLoop::currentRequest() const
{
    const ChatContextBuilder context(m_workspace);
    const Note *panelNote = m_workspace.panelNote();
    const AppSettings *settings = m_workspace.settings();
    ChatRequest request;
    request.userMessage = m_message;
    request.noteContent = context.noteText();
    request.noteTitle = panelNote ? panelNote->title() : QString();
    if (panelNote) {
        const QList<NoteTask *> tasks = panelNote->tasks();
        for (const NoteTask *task : tasks)
            request.noteTasks.append(ChatRequest::Task::from(*task));
    }
    const QList<ChatMessage *> history = m_messages.sessionMessages();
    for (const ChatMessage *message : history)
        request.history.append(ChatRequest::Message::from(*message));
    request.transcripts = context.transcriptsSection();
    request.folderMode = m_workspace.isFolderMode();
    const ChatContextBuilder::FolderSection folder = context.folderSection(false);
    // The name is sent only in folder mode, but the section's text goes along in either mode.
    request.folderName = request.folderMode ? folder.folderName : QString();
    request.otherNotes = folder.text;
    request.extraTurns = m_turns;
    request.userContext = settings ? settings->userContext() : QString();
    request.calendarEnabled = settings && settings->calendarSyncEnabled();
    request.googleConnected = settings && settings->isGoogleConnected();
    request.workspaceStructure = WorkspaceStructure::text(m_workspace.notes(), m_workspace.folders());
    request.tasksOverview = m_workspace.isTasksView() ? context.tasksOverview() : QString();
    return request;
}

void ConversationLoop::sendRequest()
{
    m_state = State::Requesting;
    // Each request remembers its own number. If request 1 is stopped, the counter moves to 2 and
    // the next request gets 3, so a late reply to request 1 no longer matches and is dropped. This
    // also covers a gateway whose abort() does nothing.
    const quint64 generation = ++m_generation;
    FutureResult::onResult(m_gateway.chat(currentRequest()), this,
                           [this, generation](const GeminiResult<ChatReply> &result) {
                               if (generation == m_generation)
                                   onReply(result);
                           });
}

void ConversationLoop::onReply(const GeminiResult<ChatReply> &result)
{
    if (stoppedAt())
        return;
    if (!result) {
        // A failed request ends the run with the error as the stored reply, also when earlier tool
        // passes succeeded.
        end(QStringLiteral("⚠️ ") + result.error().errorDescription());
        return;
    }
    // Each reply overwrites the one before, so finish() stores only the last reply's text; earlier
    // ones live on in m_turns.
    m_lastReply = result.value().text;
    // Kept in a member because afterToolPass() needs the calls again once the asynchronous pass is
    // over.
    m_calls = result.value().calls.value_or(GeminiFunctionCalls());
    if (m_calls.isEmpty()) {
        finish();
        return;
    }
    m_state = State::RunningTools;
    FutureResult::onResult(m_tools.run(m_calls), this,
                           [this](const ToolPass::Result &result) { afterToolPass(result); });
}

void ConversationLoop::afterToolPass(const ToolPass::Result &result)
{
    const QString passText = result.text();
    const bool needsFollowUp = std::any_of(m_calls.cbegin(), m_calls.cend(), [](const GeminiFunctionCall &call) {
        return ToolExecutor::isInformationTool(call.name);
    });
    // A mixed pass, such as one information call and one that edits, needs a follow-up and still
    // has its text kept. The list is not empty here, as onReply() has checked, so all_of cannot be
    // true for want of calls.
    const bool informationOnly = std::all_of(m_calls.cbegin(), m_calls.cend(), [](const GeminiFunctionCall &call) {
        return ToolExecutor::isInformationTool(call.name);
    });
    // The stored reply keeps what the pass did, never a locked note's text that a tool read for the model.
    const QString keptText = result.keptText();
    // A pass counts as refused only if it changed nothing; one that was partly refused goes with
    // the collected results.
    if (!informationOnly && !keptText.isEmpty())
        (result.refused && !result.changed ? m_refusals : m_collected).append(keptText);
    if (!needsFollowUp) {
        finish();
        return;
    }
    // The model gets the full text of the pass, unlike the stored reply. An empty reply is
    // replaced by a sentence so that the model's turn has text.
    m_turns.append(QJsonArray{
        turn(QStringLiteral("model"), m_lastReply.isEmpty() ? QStringLiteral("I will use tools now.") : m_lastReply),
        turn(QStringLiteral("user"),
             QStringLiteral("Tool results:\n") + passText
                 + QStringLiteral(
                     "\n\nContinue with the NEXT pending items. Do NOT repeat anything already completed."))});
    // m_followUps counts the requests after the first. With a limit of 3, for instance, it goes
    // from 0 to 1 to 2, and the third reply's pass finishes here.
    if (m_followUps == kMaxRequests - 1) {
        finish();
        return;
    }
    ++m_followUps;
    if (stoppedAt())
        return;
    sendRequest();
}

void ConversationLoop::finish()
{
    if (stoppedAt())
        return;
    const QString cleaned = m_gateway.cleanResponseText(m_lastReply);
    // What was refused leads: the model's reply may claim what the refused calls would have done.
    QStringList parts;
    // Empty parts are skipped, so no stray blank lines appear: refusal "A", an empty reply and
    // result "B" give "A", a blank line and "B". If all are empty, an empty message is stored.
    for (const QString &part : {m_refusals.join(u'\n'), cleaned, m_collected.join(u'\n')}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    end(parts.join(QStringLiteral("\n\n")));
    if (m_analytics)
        m_analytics->trackChatResponseReceived(m_workspace.isFolderMode() ? QStringLiteral("folder")
                                                                          : QStringLiteral("note"),
                                               0, !m_collected.isEmpty() || !m_refusals.isEmpty());
}

void ConversationLoop::end(const QString &storedText)
{
    m_messages.appendAssistantMessage(storedText);
    // The state is Idle before the signal goes out, so a listener may start the next message at
    // once.
    m_state = State::Idle;
    m_stopRequested = false;
    Q_EMIT runningChanged(false);
}
