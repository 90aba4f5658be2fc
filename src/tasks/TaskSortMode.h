#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// How the all-tasks view lays its tasks out: grouped by note, or one flat
// list ordered by priority or by due date.
enum class TaskSortMode { ByNote, ByPriority, ByDate };

inline constexpr std::array<TaskSortMode, 3> allTaskSortModes{TaskSortMode::ByNote, TaskSortMode::ByPriority,
                                                              TaskSortMode::ByDate};

// "byNote", "byPriority" or "byDate".
QString rawValue(TaskSortMode mode);
std::optional<TaskSortMode> taskSortModeFromRawValue(QStringView raw);
// The translated title ("tasks.sort.byNote" ...), looked up at each call.
QString displayName(TaskSortMode mode);
// The symbol of the mode's menu entry: "doc.text", "flag.fill", "calendar".
QString symbolName(TaskSortMode mode);
// Whether the mode shows one flat list rather than groups.
inline bool isFlat(TaskSortMode mode)
{
    return mode != TaskSortMode::ByNote;
}

inline size_t qHash(TaskSortMode mode, size_t seed = 0) noexcept
{
    return qHash(int(mode), seed);
}
