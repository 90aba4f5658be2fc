#include "ToolTexts.h"

namespace ToolTexts {

QString line(const char *id, const QStringList &values)
{
    QString text = qtTrId(id);
    // Without a translation the id itself stands, followed by its values.
    if (values.isEmpty() || !text.contains(QLatin1String("%1")))
        return values.isEmpty() ? text : text + u' ' + values.join(u' ');
    for (const QString &value : values)
        text = text.arg(value);
    return text;
}

} // namespace ToolTexts
