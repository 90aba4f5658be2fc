/*
 * Converts task filters to fixed strings and back, and to translated titles. Reading back compares
 * against rawValue() itself, so the two directions cannot drift apart.
 */
#include "TaskFilter.h"

#include <QCoreApplication>

QString rawValue(TaskFilter filter)
{
    switch (filter) {
    case TaskFilter::All: return QStringLiteral("all");
    case TaskFilter::Pending: return QStringLiteral("pending");
    case TaskFilter::Completed: return QStringLiteral("completed");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("all");
}

std::optional<TaskFilter> taskFilterFromRawValue(QStringView raw)
{
    // The match is exact: "All" gives none.
    for (TaskFilter filter : allTaskFilters) {
        if (raw == rawValue(filter))
            return filter;
    }
    return std::nullopt;
}

QString displayName(TaskFilter filter)
{
    switch (filter) {
    case TaskFilter::All: return qtTrId("tasks.filter.all");
    case TaskFilter::Pending: return qtTrId("tasks.filter.pending");
    case TaskFilter::Completed: return qtTrId("tasks.filter.completed");
    }
    return qtTrId("tasks.filter.all");
}
