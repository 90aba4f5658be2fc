#pragma once

#include "ToolPass.h"
#include "ai/ChatReply.h"
#include "ai/GeminiResult.h"

#include <QFuture>
#include <QJsonArray>
#include <QObject>
#include <QStringList>

class AnalyticsService;
class ChatGateway;
class ChatMessageStore;
class ChatWorkspace;
class ToolExecutor;
struct ChatRequest;

// Turns one user message into one stored answer: asks the model with the
// current context, runs the tools its reply calls, sends the results of
// reading tools back (at most ten requests per message) and stores the last
// reply followed by the result lines of the tools that changed something (a
// pass that changed nothing is not told as done; see ToolPass::Result).
//
// A state machine on the main thread: Requesting (awaiting the model),
// RunningTools (a tool pass, which may await the calendar), Idle. Stop is a
// flag checked at every step: an awaited reply is dropped at once and its
// network request aborted (never taken for a gateway error), a tool pass
// finishes first (its changes stay); either way "chat.generationStopped" is
// stored. A gateway error stores "⚠️ " and its description.
class ConversationLoop : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxRequests = 10;

    ConversationLoop(ChatWorkspace &workspace, ChatGateway &gateway, ToolPass &tools, ChatMessageStore &messages,
                     AnalyticsService *analytics = nullptr, QObject *parent = nullptr);

    bool isRunning() const { return m_state != State::Idle; }
    // Starts answering message (as typed, markers included); nothing while running.
    void start(const QString &message);
    void stop();

    // The request the loop sends now, built from the current models.
    ChatRequest currentRequest() const;

Q_SIGNALS:
    void runningChanged(bool running);

private:
    enum class State { Idle, Requesting, RunningTools };

    void sendRequest();
    void onReply(const GeminiResult<ChatReply> &result);
    void afterToolPass(const ToolPass::Result &result);
    void finish();
    void end(const QString &storedText);
    bool stoppedAt();

    ChatWorkspace &m_workspace;
    ChatGateway &m_gateway;
    ToolPass &m_tools;
    ChatMessageStore &m_messages;
    AnalyticsService *m_analytics;

    State m_state = State::Idle;
    bool m_stopRequested = false;
    quint64 m_generation = 0; // replies of an older request are dropped

    QString m_message;
    int m_followUps = 0;
    QList<QJsonArray> m_turns;
    QStringList m_collected; // what the passes that changed something did
    QStringList m_refusals;  // what the passes that changed nothing were refused
    QString m_lastReply;
    GeminiFunctionCalls m_calls;
};
