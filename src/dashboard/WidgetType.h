#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

// The seven kinds of dashboard widget, in declaration order.
enum class WidgetType { QuickStats, Calendar, RecentNotes, PendingTasks, QuickActions, Activity, AiSummary };

inline size_t qHash(WidgetType type, size_t seed = 0) noexcept
{
    return qHash(int(type), seed);
}

namespace WidgetTypes {
// All kinds in declaration order.
const QList<WidgetType> &all();
// The order of a dashboard nobody has rearranged: quick actions, quick
// statistics, AI summary, calendar, recent notes, pending tasks, activity.
const QList<WidgetType> &defaultOrder();
// "quickStats", "calendar", ... as stored.
QString rawValue(WidgetType type);
// Exactly one of the seven raw values; anything else gives none.
std::optional<WidgetType> fromRawValue(const QString &raw);
// The translated title ("widget.<raw value>").
QString title(WidgetType type);
// The symbol shown in the add-widget sheet.
QString icon(WidgetType type);
} // namespace WidgetTypes
