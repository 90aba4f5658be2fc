#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// Which tasks the all-tasks view lists and counts.
enum class TaskFilter { All, Pending, Completed };

inline constexpr std::array<TaskFilter, 3> allTaskFilters{TaskFilter::All, TaskFilter::Pending, TaskFilter::Completed};

// "all", "pending" or "completed".
QString rawValue(TaskFilter filter);
std::optional<TaskFilter> taskFilterFromRawValue(QStringView raw);
// The translated title ("tasks.filter.all" ...), looked up at each call.
QString displayName(TaskFilter filter);

// Whether a task in the given state passes: all passes everything, pending
// the open tasks, completed the done ones.
inline bool accepts(TaskFilter filter, bool isCompleted)
{
    switch (filter) {
    case TaskFilter::All: return true;
    case TaskFilter::Pending: return !isCompleted;
    case TaskFilter::Completed: return isCompleted;
    }
    return true;
}

inline size_t qHash(TaskFilter filter, size_t seed = 0) noexcept
{
    return qHash(int(filter), seed);
}
