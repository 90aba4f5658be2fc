#include "WidgetType.h"

#include <QtGlobal>

namespace {

struct Kind
{
    WidgetType type;
    const char *raw;
    const char *icon;
};

constexpr Kind kKinds[] = {
    {WidgetType::QuickStats, "quickStats", "chart.bar"},
    {WidgetType::Calendar, "calendar", "calendar"},
    {WidgetType::RecentNotes, "recentNotes", "doc.text"},
    {WidgetType::PendingTasks, "pendingTasks", "checklist"},
    {WidgetType::QuickActions, "quickActions", "bolt"},
    {WidgetType::Activity, "activity", "chart.line.uptrend.xyaxis"},
    {WidgetType::AiSummary, "aiSummary", "sparkles"},
};

const Kind &kind(WidgetType type)
{
    return kKinds[int(type)];
}

} // namespace

namespace WidgetTypes {

const QList<WidgetType> &all()
{
    static const QList<WidgetType> types = [] {
        QList<WidgetType> list;
        for (const Kind &k : kKinds)
            list.append(k.type);
        return list;
    }();
    return types;
}

const QList<WidgetType> &defaultOrder()
{
    static const QList<WidgetType> order{WidgetType::QuickActions, WidgetType::QuickStats,  WidgetType::AiSummary,
                                         WidgetType::Calendar,     WidgetType::RecentNotes, WidgetType::PendingTasks,
                                         WidgetType::Activity};
    return order;
}

QString rawValue(WidgetType type)
{
    return QString::fromLatin1(kind(type).raw);
}

std::optional<WidgetType> fromRawValue(const QString &raw)
{
    for (const Kind &k : kKinds) {
        if (raw == QLatin1String(k.raw))
            return k.type;
    }
    return std::nullopt;
}

QString title(WidgetType type)
{
    // The ids are spelled out so that the translation tools see them.
    switch (type) {
    case WidgetType::QuickStats: return qtTrId("widget.quickStats");
    case WidgetType::Calendar: return qtTrId("widget.calendar");
    case WidgetType::RecentNotes: return qtTrId("widget.recentNotes");
    case WidgetType::PendingTasks: return qtTrId("widget.pendingTasks");
    case WidgetType::QuickActions: return qtTrId("widget.quickActions");
    case WidgetType::Activity: return qtTrId("widget.activity");
    case WidgetType::AiSummary: return qtTrId("widget.aiSummary");
    }
    return {};
}

QString icon(WidgetType type)
{
    return QString::fromLatin1(kind(type).icon);
}

} // namespace WidgetTypes
