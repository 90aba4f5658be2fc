#include "WidgetOrder.h"

#include "platform/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

const QString WidgetOrder::kOrderKey = QStringLiteral("dashboardWidgetOrder");
const QString WidgetOrder::kHiddenKey = QStringLiteral("dashboardHiddenWidgets");

WidgetOrder::WidgetOrder(Preferences &preferences) : m_preferences(preferences), m_order(WidgetTypes::defaultOrder()) {}

QList<WidgetType> WidgetOrder::visible() const
{
    QList<WidgetType> types;
    for (WidgetType type : m_order) {
        if (!m_hidden.contains(type))
            types.append(type);
    }
    return types;
}

QList<WidgetType> WidgetOrder::hiddenInOrder() const
{
    QList<WidgetType> types;
    for (WidgetType type : m_order) {
        if (m_hidden.contains(type))
            types.append(type);
    }
    return types;
}

void WidgetOrder::load()
{
    const std::optional<QList<WidgetType>> order =
        m_preferences.contains(kOrderKey) ? decode(m_preferences.byteArrayValue(kOrderKey)) : std::nullopt;
    m_order = order ? completed(*order) : WidgetTypes::defaultOrder();
    const std::optional<QList<WidgetType>> hidden =
        m_preferences.contains(kHiddenKey) ? decode(m_preferences.byteArrayValue(kHiddenKey)) : std::nullopt;
    m_hidden = hidden ? QSet<WidgetType>(hidden->cbegin(), hidden->cend()) : QSet<WidgetType>();
}

void WidgetOrder::saveOrder() const
{
    m_preferences.setValue(kOrderKey, encode(m_order));
}

void WidgetOrder::saveHidden() const
{
    // Stored in the order, so that the file reads the same from run to run.
    m_preferences.setValue(kHiddenKey, encode(hiddenInOrder()));
}

void WidgetOrder::hide(WidgetType type)
{
    m_hidden.insert(type);
    saveHidden();
}

void WidgetOrder::show(WidgetType type)
{
    m_hidden.remove(type);
    saveHidden();
}

bool WidgetOrder::dragOver(WidgetType dragged, WidgetType target)
{
    if (dragged == target)
        return false;
    const qsizetype from = m_order.indexOf(dragged);
    const qsizetype to = m_order.indexOf(target);
    if (from < 0 || to < 0)
        return false;
    m_order.move(from, to);
    return true;
}

QByteArray WidgetOrder::encode(const QList<WidgetType> &types)
{
    QJsonArray array;
    for (WidgetType type : types)
        array.append(WidgetTypes::rawValue(type));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<WidgetType>> WidgetOrder::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<WidgetType> types;
    for (const QJsonValue &value : document.array()) {
        const std::optional<WidgetType> type =
            value.isString() ? WidgetTypes::fromRawValue(value.toString()) : std::nullopt;
        if (!type)
            return std::nullopt;
        types.append(*type);
    }
    return types;
}

QList<WidgetType> WidgetOrder::completed(const QList<WidgetType> &stored)
{
    QList<WidgetType> order;
    for (WidgetType type : stored) {
        if (!order.contains(type))
            order.append(type);
    }
    for (WidgetType type : WidgetTypes::defaultOrder()) {
        if (!order.contains(type))
            order.append(type);
    }
    return order;
}
