#pragma once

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
    ToolPass(ToolExecutor &executor, CalendarTool &calendar, AnalyticsService *analytics, QObject *parent = nullptr);

    // The result lines of all calls, in order.
    QFuture<QStringList> run(const GeminiFunctionCalls &calls);

    // "" without lines, else the "done" text, a space and the lines joined by spaces.
    static QString text(const QStringList &lines);

private:
    struct Run;
    void runFrom(const std::shared_ptr<Run> &run, qsizetype index);

    ToolExecutor &m_executor;
    CalendarTool &m_calendar;
    AnalyticsService *m_analytics;
};
