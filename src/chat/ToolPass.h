#pragma once

#include "ToolOutcome.h"
#include "ai/GeminiFunctionCall.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

class AnalyticsService;
class CalendarTool;
class ToolExecutor;

// Runs the tool calls of one reply in order, in the text chat and in voice
// mode alike: each is reported as "chat_tool_used" and carried out by the
// executor; "list_calendar_events" awaits the calendar tool and
// "create_email_draft" the mail application's answer. The pass
// is not interrupted once started. Main thread.
class ToolPass : public QObject
{
    Q_OBJECT

public:
    // What the calls of one pass came to.
    struct Result
    {
        QStringList lines;     // every result line, in order: what the model is told
        QStringList keptLines; // the lines a conversation may keep: none holding a locked note's text
        bool changed = false;  // at least one call changed something
        bool refused = false;  // at least one call was refused

        // The lines told as done when something changed, as not done when calls were refused and
        // nothing changed, and as they stand when the calls only read; "" without lines.
        QString text() const;
        // The same for the lines a conversation keeps.
        QString keptText() const;

    private:
        QString introduced(const QStringList &shown) const;
    };

    ToolPass(ToolExecutor &executor, CalendarTool &calendar, AnalyticsService *analytics, QObject *parent = nullptr);

    QFuture<Result> run(const GeminiFunctionCalls &calls);

private:
    struct Run;
    void runFrom(const std::shared_ptr<Run> &run, qsizetype index);
    static void add(Result &result, const QStringList &lines, ToolOutcome outcome);

    ToolExecutor &m_executor;
    CalendarTool &m_calendar;
    AnalyticsService *m_analytics;
};
