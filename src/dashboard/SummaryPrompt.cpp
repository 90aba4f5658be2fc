#include "SummaryPrompt.h"

#include "model/Note.h"
#include "platform/UuidText.h"
#include "platform/locale/DateTimeFormat.h"

#include <QStringList>
#include <charconv>

namespace {

QString pick(bool spanish, const char *english, const char *spanishText)
{
    return spanish ? QString::fromUtf8(spanishText) : QString::fromUtf8(english);
}

} // namespace

namespace SummaryPrompt {

QString secondsText(double seconds)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString priorityText(TaskPriority priority, bool spanish)
{
    switch (priority) {
    case TaskPriority::High: return pick(spanish, "high priority", "prioridad alta");
    case TaskPriority::Medium: return pick(spanish, "medium priority", "prioridad media");
    case TaskPriority::Low: return pick(spanish, "low priority", "prioridad baja");
    case TaskPriority::None: break;
    }
    return pick(spanish, "no priority", "sin prioridad");
}

QString dueText(const ParsedTask &task, const QDateTime &now, bool spanish)
{
    const std::optional<QDate> due = task.dueDay();
    if (!due)
        return pick(spanish, "no due date", "sin fecha");
    const QDate today = now.date();
    if (*due < today)
        return pick(spanish, "overdue", "vencida");
    if (*due == today)
        return pick(spanish, "due today", "vence hoy");
    if (*due == today.addDays(1))
        return pick(spanish, "due tomorrow", "vence mañana");
    return pick(spanish, "due ", "vence ")
        + DateTimeFormat::withSkeleton(Date::fromDateTime(due->startOfDay()), QStringLiteral("dMMM"));
}

QString taskContext(const DashboardFigures &figures, bool spanish)
{
    // The urgent tasks are sorted by due day: those due by tomorrow come first.
    const QDate tomorrow = figures.now.date().addDays(1);
    QStringList lines;
    for (const DashboardTask &entry : figures.urgentTasks) {
        const std::optional<QDate> due = entry.task.dueDay();
        if (!due || *due > tomorrow || lines.size() == kTasksInContext)
            break;
        lines.append(QStringLiteral("- %1 [%2] | %3 | %4")
                         .arg(entry.title, entry.note->title(), priorityText(entry.task.priority(), spanish),
                              dueText(entry.task, figures.now, spanish)));
    }
    if (lines.isEmpty())
        return pick(spanish, "There are no overdue tasks, tasks due today, or tasks due tomorrow.",
                    "No hay tareas vencidas, tareas para hoy ni tareas para mañana.");
    return lines.join(QLatin1Char('\n'));
}

QString signature(const DashboardFigures &figures)
{
    QStringList notes;
    for (const Note *note : figures.recentlyUpdated.first(qMin(kNotesNamed, figures.recentlyUpdated.size())))
        notes.append(UuidText::format(note->id()) + QLatin1Char(':')
                     + secondsText(note->updatedAt().timeIntervalSince1970()));
    QStringList tasks;
    for (const DashboardTask &entry : figures.urgentTasks.first(qMin(kTasksInSignature, figures.urgentTasks.size()))) {
        const std::optional<Date> due = entry.task.dueDate();
        tasks.append(QStringList{entry.title, entry.note->title(), rawValue(entry.task.priority()),
                                 due ? secondsText(due->timeIntervalSince1970()) : QStringLiteral("0.0")}
                         .join(QLatin1Char('|')));
    }
    return notes.join(QLatin1Char('|')) + QLatin1Char('#') + tasks.join(QLatin1Char('|'));
}

QString prompt(const DashboardFigures &figures, bool spanish)
{
    QStringList titles;
    for (const Note *note : figures.recentlyUpdated.first(qMin(kNotesNamed, figures.recentlyUpdated.size())))
        titles.append(QStringLiteral("- ") + note->title());
    QString text = pick(spanish, "Respond in the same language as the user's locale, concisely and friendly.",
                        "Responde en español de forma concisa y amigable.");
    text += QStringLiteral("\n\nGenerate a brief, friendly summary (2-3 sentences max) about the user's recent "
                           "work:\n\n- Notes worked on this week: ")
        + QString::number(figures.recentlyUpdated.size());
    text += QStringLiteral("\n- Recent note titles:\n")
        + (titles.isEmpty() ? QStringLiteral("No recent notes") : titles.join(QLatin1Char('\n')));
    text += QStringLiteral("\n\n- Total tasks: ") + QString::number(figures.totalTasks);
    text += QStringLiteral("\n- Completed tasks: ") + QString::number(figures.completedTasks);
    text += QStringLiteral("\n- Pending tasks: ") + QString::number(figures.totalTasks - figures.completedTasks);
    text += QStringLiteral("\n- Overdue tasks: ") + QString::number(figures.overdueTasks);
    text += QStringLiteral("\n- Tasks due today: ") + QString::number(figures.dueTodayTasks);
    text += QStringLiteral("\n- Tasks due tomorrow: ") + QString::number(figures.dueTomorrowTasks);
    text += QStringLiteral("\n\nImportant task context, especially things the user may need to do today or "
                           "tomorrow:\n")
        + taskContext(figures, spanish);
    text += QStringLiteral(
        "\n\nFocus on:\n1. What topics they've been working on (based on note titles)\n2. Their task completion "
        "progress\n3. Mention overdue, due-today, or due-tomorrow tasks if there are any, especially high priority "
        "items.\n\nKeep it encouraging and brief. No bullet points, just flowing text.\nDo not use Markdown "
        "formatting. If emphasis is absolutely necessary, use only HTML bold tags: <b>text</b>. Do not use "
        "**bold**, headings, lists, code ticks, links, underscores, or any other Markdown characters.");
    return text;
}

} // namespace SummaryPrompt
