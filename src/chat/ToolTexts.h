#pragma once

#include <QString>
#include <QStringList>

// The localised result lines of the assistant's tools: the text of a
// "chat.tool." key with its values in place of %1, %2.
namespace ToolTexts {

QString line(const char *id, const QStringList &values = {});

} // namespace ToolTexts
