#pragma once

#include <QString>
#include <QStringList>

// The localised result lines of the assistant's tools: the text of a
// "chat.tool." key with its values in place of %1, %2.
namespace ToolTexts {

QString line(const char *id, const QStringList &values = {});
// The same for a key with singular and plural forms, chosen by count.
QString countedLine(const char *id, int count, const QStringList &values);

} // namespace ToolTexts
