#include "ToolPass.h"

#include "CalendarTool.h"
#include "ToolExecutor.h"
#include "platform/FutureResult.h"
#include "shell/AnalyticsService.h"

#include <QPromise>
#include <optional>

struct ToolPass::Run
{
    GeminiFunctionCalls calls;
    QStringList lines;
    QPromise<QStringList> promise;
};

ToolPass::ToolPass(ToolExecutor &executor, CalendarTool &calendar, AnalyticsService *analytics, QObject *parent)
    : QObject(parent), m_executor(executor), m_calendar(calendar), m_analytics(analytics)
{
}

QFuture<QStringList> ToolPass::run(const GeminiFunctionCalls &calls)
{
    auto pass = std::make_shared<Run>();
    pass->calls = calls;
    pass->promise.start();
    QFuture<QStringList> future = pass->promise.future();
    runFrom(pass, 0);
    return future;
}

void ToolPass::runFrom(const std::shared_ptr<Run> &pass, qsizetype index)
{
    for (; index < pass->calls.size(); ++index) {
        const GeminiFunctionCall &call = pass->calls.at(index);
        if (m_analytics)
            m_analytics->track(AnalyticsEvent::ChatToolUsed, {{QStringLiteral("tool_name"), call.name}});
        std::optional<QFuture<QString>> awaited;
        if (call.name == QLatin1String("list_calendar_events"))
            awaited = m_calendar.listEvents(call.args);
        else if (call.name == QLatin1String("create_email_draft"))
            awaited = m_executor.createEmailDraft(call.args);
        else
            m_executor.execute(call.name, call.args, pass->lines);
        if (awaited) {
            FutureResult::onResult(*awaited, this, [this, pass, index](const QString &line) {
                pass->lines.append(line);
                runFrom(pass, index + 1);
            });
            return;
        }
    }
    pass->promise.addResult(pass->lines);
    pass->promise.finish();
}

QString ToolPass::text(const QStringList &lines)
{
    return lines.isEmpty() ? QString() : qtTrId("chat.tool.done") + u' ' + lines.join(u' ');
}
