/*
 * Carries out the tool calls of one reply strictly one after another and delivers a single Result
 * through a future. Calls the executor answers at once are handled in a loop; calendar and
 * email-draft calls leave the loop, and their callback re-enters runFrom at the next index. A
 * shared Run carries the calls, the growing result and the promise across those waits.
 */
#include "ToolPass.h"

#include "CalendarTool.h"
#include "ToolExecutor.h"
#include "platform/FutureResult.h"
#include "shell/AnalyticsService.h"

#include <QPromise>

// Held by a shared_ptr that the waiting callbacks copy, because run() can return before the last
// call is answered.
struct ToolPass::Run
{
    GeminiFunctionCalls calls;
    Result result;
    QPromise<Result> promise;
};

ToolPass::ToolPass(ToolExecutor &executor, CalendarTool &calendar, AnalyticsService *analytics, QObject *parent)
    : QObject(parent), m_executor(executor), m_calendar(calendar), m_analytics(analytics)
{
}

QFuture<ToolPass::Result> ToolPass::run(const GeminiFunctionCalls &calls)
{
    auto pass = std::make_shared<Run>();
    pass->calls = calls;
    pass->promise.start();
    QFuture<Result> future = pass->promise.future();
    runFrom(pass, 0);
    return future;
}

// With three calls and the calendar second, index 0 runs in the loop, index 1 returns to the event
// loop, and its callback adds the line and continues at 2. Without the return, call 2 would start
// too early.
void ToolPass::runFrom(const std::shared_ptr<Run> &pass, qsizetype index)
{
    for (; index < pass->calls.size(); ++index) {
        const GeminiFunctionCall &call = pass->calls.at(index);
        if (m_analytics)
            m_analytics->track(AnalyticsEvent::ChatToolUsed, {{QStringLiteral("tool_name"), call.name}});
        if (call.name == QLatin1String("list_calendar_events")) {
            FutureResult::onResult(m_calendar.listEvents(call.args), this, [this, pass, index](const QString &line) {
                add(pass->result, {line}, ToolOutcome::Read);
                runFrom(pass, index + 1);
            });
            return;
        }
        if (call.name == QLatin1String("create_email_draft")) {
            FutureResult::onResult(m_executor.createEmailDraft(call.args), this,
                                   [this, pass, index](const ToolExecutor::DraftResult &draft) {
                                       add(pass->result, {draft.line}, draft.outcome);
                                       runFrom(pass, index + 1);
                                   });
            return;
        }
        QStringList lines;
        const ToolOutcome outcome = m_executor.execute(call.name, call.args, lines);
        add(pass->result, lines, outcome);
    }
    // Reached once per pass, also for an empty call list, so the future finishes even without
    // lines.
    pass->promise.addResult(pass->result);
    pass->promise.finish();
}

void ToolPass::add(Result &result, const QStringList &lines, ToolOutcome outcome)
{
    // A ReadLocked line goes to the model's lines but not to keptLines, which keeps locked text
    // out of stored conversations.
    result.lines.append(lines);
    if (outcome != ToolOutcome::ReadLocked)
        result.keptLines.append(lines);
    result.changed = result.changed || outcome == ToolOutcome::Changed;
    result.refused = result.refused || outcome == ToolOutcome::Refused;
}

QString ToolPass::Result::text() const
{
    return introduced(lines);
}

QString ToolPass::Result::keptText() const
{
    return introduced(keptLines);
}

// The flags cover the whole pass: one changed and one refused call give the "done" opening
// followed by both lines.
QString ToolPass::Result::introduced(const QStringList &shown) const
{
    if (shown.isEmpty())
        return QString();
    const QString joined = shown.join(u' ');
    if (changed)
        return qtTrId("chat.tool.done") + u' ' + joined;
    if (refused)
        return qtTrId("chat.tool.notDone") + u' ' + joined;
    return joined;
}
