#include "ToolTexts.h"

namespace ToolTexts {

namespace {

QString filled(const char *id, QString text, const QStringList &values)
{
    // Without a translation the id itself stands, followed by its values.
    if (text == QLatin1String(id) || values.isEmpty() || !text.contains(QLatin1String("%1")))
        return values.isEmpty() ? text : text + u' ' + values.join(u' ');
    // All values in one pass, so that a "%2" inside the first is not taken for the second's place.
    if (values.size() == 2)
        return text.arg(values.at(0), values.at(1));
    for (const QString &value : values)
        text = text.arg(value);
    return text;
}

} // namespace

QString line(const char *id, const QStringList &values)
{
    return filled(id, qtTrId(id), values);
}

QString countedLine(const char *id, int count, const QStringList &values)
{
    return filled(id, qtTrId(id, count), values);
}

} // namespace ToolTexts
