#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// A task's priority, written on its line as "@p(high)" and the like. The
// declaration order is the sort order: an ascending sort puts high first and
// tasks without a priority last.
enum class TaskPriority { High, Medium, Low, None };

inline constexpr std::array<TaskPriority, 4> allTaskPriorities{TaskPriority::High, TaskPriority::Medium,
                                                               TaskPriority::Low, TaskPriority::None};

// "high", "medium", "low" or "none".
QString rawValue(TaskPriority priority);
// Exactly one of the four lower-case raw values; any other text gives none.
std::optional<TaskPriority> taskPriorityFromRawValue(QStringView raw);
// The translated name ("tasks.priority.high" ...), looked up at each call.
QString displayName(TaskPriority priority);

inline size_t qHash(TaskPriority priority, size_t seed = 0) noexcept
{
    return qHash(int(priority), seed);
}
