#pragma once

#include "WidgetType.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <optional>

class Preferences;

// The order of the dashboard's widgets (all seven, hidden ones included) and
// which of them are hidden, with their stored form: compact JSON arrays of
// raw values kept as byte arrays under "dashboardWidgetOrder" and
// "dashboardHiddenWidgets". A hidden widget keeps its place in the order.
class WidgetOrder
{
public:
    static const QString kOrderKey;  // "dashboardWidgetOrder"
    static const QString kHiddenKey; // "dashboardHiddenWidgets"

    explicit WidgetOrder(Preferences &preferences);

    const QList<WidgetType> &order() const { return m_order; }
    const QSet<WidgetType> &hidden() const { return m_hidden; }
    bool isHidden(WidgetType type) const { return m_hidden.contains(type); }
    // The order without the hidden kinds.
    QList<WidgetType> visible() const;
    // The hidden kinds, in the order.
    QList<WidgetType> hiddenInOrder() const;

    // Replace the order and the hidden set by the stored ones (the default
    // order and nothing hidden where a value is missing or unreadable).
    void load();
    void saveOrder() const;
    void saveHidden() const;

    // Hide or show one kind and store the hidden set; the order is untouched.
    void hide(WidgetType type);
    void show(WidgetType type);

    // The dragged kind passed over target: the dragged one moves to the
    // target's place, those between shift by one. Returns whether anything
    // moved. Nothing is stored: a completed drop stores the order.
    bool dragOver(WidgetType dragged, WidgetType target);

    // The stored forms. Decoding fails on anything but an array of raw values.
    static QByteArray encode(const QList<WidgetType> &types);
    static std::optional<QList<WidgetType>> decode(const QByteArray &json);
    // A stored order made whole: its kinds in their stored order, each once
    // (the first occurrence counts), then the missing kinds in default order.
    static QList<WidgetType> completed(const QList<WidgetType> &stored);

private:
    Preferences &m_preferences;
    QList<WidgetType> m_order;
    QSet<WidgetType> m_hidden;
};
