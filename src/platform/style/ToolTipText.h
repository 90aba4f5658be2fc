#pragma once

#include <QString>

// Text for a tool tip that shows as written. Qt shows a tip as rich text
// whenever it looks like markup (a tag in its first line), so a note title
// such as "<a href=…>" would be a link; such a text is escaped inside a
// pre-formatted paragraph, other text is left as it is.
namespace ToolTipText {

QString plain(const QString &text);

} // namespace ToolTipText
