/*
 * Turns priorities into their raw text and their translated name, and raw text back into a
 * priority.
 */
#include "TaskPriority.h"

#include <QCoreApplication>

QString rawValue(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::High: return QStringLiteral("high");
    case TaskPriority::Medium: return QStringLiteral("medium");
    case TaskPriority::Low: return QStringLiteral("low");
    case TaskPriority::None: return QStringLiteral("none");
    }
    // Reached only by a value outside the four enumerators, such as one cast from an int.
    return QStringLiteral("none");
}

// Compares against rawValue itself, so reading and writing cannot drift apart. The match is
// case-sensitive, and empty text gives none.
std::optional<TaskPriority> taskPriorityFromRawValue(QStringView raw)
{
    for (TaskPriority priority : allTaskPriorities) {
        if (raw == rawValue(priority))
            return priority;
    }
    return std::nullopt;
}

QString displayName(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::High: return qtTrId("tasks.priority.high");
    case TaskPriority::Medium: return qtTrId("tasks.priority.medium");
    case TaskPriority::Low: return qtTrId("tasks.priority.low");
    case TaskPriority::None: return qtTrId("tasks.priority.none");
    }
    return qtTrId("tasks.priority.none");
}
