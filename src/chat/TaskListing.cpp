/*
 * Builds the text answer to a request for a task list. Tasks are parsed out of the given notes,
 * filtered by completion and date scope, gathered with their note's title, sorted by due day and
 * then priority, and written one per line. The current day is passed in, so the filter and the
 * relative labels such as "(tomorrow)" work from the same day.
 */
#include "TaskListing.h"

#include "model/Note.h"
#include "tasks/ParsedTask.h"

#include <algorithm>

namespace TaskListing {

namespace {

struct Row
{
    QString noteTitle;
    ParsedTask task;
};

// A task without a due day fails the date scopes; it passes only when the scope is none of the
// words tested here, which lets everything through. Words are compared case-sensitively, so the
// scope has to come in lower-case.
bool inScope(const ParsedTask &task, const QString &scope, const QDate &today)
{
    static const QStringList weekScopes{QStringLiteral("week"), QStringLiteral("this_week"), QStringLiteral("thisweek"),
                                        QStringLiteral("next_week")};
    const std::optional<QDate> due = task.dueDay();
    if (scope == QLatin1String("overdue"))
        return due && *due < today;
    if (scope == QLatin1String("today"))
        return due && *due <= today;
    if (scope == QLatin1String("tomorrow"))
        return due && *due == today.addDays(1);
    // The span has no lower bound: with today the 10th, days up to the 16th pass, and so do
    // overdue ones.
    if (weekScopes.contains(scope))
        return due && *due < today.addDays(7);
    return true;
}

int priorityRank(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::High: return 0;
    case TaskPriority::Medium: return 1;
    case TaskPriority::Low: return 2;
    case TaskPriority::None: break;
    }
    return 3;
}

bool rowBefore(const Row &a, const Row &b)
{
    const std::optional<QDate> da = a.task.dueDay();
    const std::optional<QDate> db = b.task.dueDay();
    // Two empty optionals compare equal, so two undated tasks go on to the priority test; a dated
    // task comes before an undated one.
    if (da != db) {
        if (!da || !db)
            return bool(da);
        return *da < *db;
    }
    return priorityRank(a.task.priority()) < priorityRank(b.task.priority());
}

QString formattedRow(const Row &row, const QDate &today)
{
    const ParsedTask &task = row.task;
    QString line = QStringLiteral("• [") + (task.isCompleted() ? u'x' : u' ') + QStringLiteral("] ") + task.title()
        + QStringLiteral(" — note: \"") + row.noteTitle + u'"';
    if (task.priority() != TaskPriority::None)
        line += QStringLiteral(" — priority: ") + rawValue(task.priority());
    const std::optional<QDate> due = task.dueDay();
    if (!due)
        return line + QStringLiteral(" — no due date");
    line += QStringLiteral(" — due: ") + due->toString(QStringLiteral("yyyy-MM-dd"));
    // A completed task with a past day matches none of these branches and gets no suffix.
    if (!task.isCompleted() && *due < today)
        line += QStringLiteral(" (overdue)");
    else if (*due == today)
        line += QStringLiteral(" (today)");
    else if (*due == today.addDays(1))
        line += QStringLiteral(" (tomorrow)");
    return line;
}

} // namespace

QString listTasks(const QList<Note *> &notes, const QString &scope, bool includeCompleted, const QDate &today)
{
    QList<Row> rows;
    for (const Note *note : notes) {
        const QList<ParsedTask> tasks = ParsedTask::parse(note);
        for (const ParsedTask &task : tasks) {
            if ((includeCompleted || !task.isCompleted()) && inScope(task, scope, today))
                rows.append({note->title(), task});
        }
    }
    if (rows.isEmpty())
        return QStringLiteral("list_tasks(scope: ") + scope + QStringLiteral("): no pending tasks.");
    // Equal rows keep the order of the notes and of the tasks inside each note.
    std::stable_sort(rows.begin(), rows.end(), rowBefore);
    QStringList lines;
    for (const Row &row : std::as_const(rows))
        lines.append(formattedRow(row, today));
    return QStringLiteral("list_tasks(scope: ") + scope + QStringLiteral(", ordered by due date then priority):\n")
        + lines.join(u'\n');
}

} // namespace TaskListing
