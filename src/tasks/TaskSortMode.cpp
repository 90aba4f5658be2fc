/*
 * Maps each sort mode to its string, translated title and symbol, and a string back to its mode.
 */
#include "TaskSortMode.h"

#include <QCoreApplication>

QString rawValue(TaskSortMode mode)
{
    switch (mode) {
    case TaskSortMode::ByNote: return QStringLiteral("byNote");
    case TaskSortMode::ByPriority: return QStringLiteral("byPriority");
    case TaskSortMode::ByDate: return QStringLiteral("byDate");
    }
    // Reached only by a value outside the enum, which is treated as by note.
    return QStringLiteral("byNote");
}

// Compares raw with rawValue() of each listed mode, case included: "byDate" gives ByDate, "bydate"
// gives nullopt. A mode missing from allTaskSortModes would never be found.
std::optional<TaskSortMode> taskSortModeFromRawValue(QStringView raw)
{
    for (TaskSortMode mode : allTaskSortModes) {
        if (raw == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

QString displayName(TaskSortMode mode)
{
    switch (mode) {
    case TaskSortMode::ByNote: return qtTrId("tasks.sort.byNote");
    case TaskSortMode::ByPriority: return qtTrId("tasks.sort.byPriority");
    case TaskSortMode::ByDate: return qtTrId("tasks.sort.byDate");
    }
    return qtTrId("tasks.sort.byNote");
}

QString symbolName(TaskSortMode mode)
{
    switch (mode) {
    case TaskSortMode::ByNote: return QStringLiteral("doc.text");
    case TaskSortMode::ByPriority: return QStringLiteral("flag.fill");
    case TaskSortMode::ByDate: return QStringLiteral("calendar");
    }
    return QStringLiteral("doc.text");
}
