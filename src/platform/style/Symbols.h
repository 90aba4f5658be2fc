#pragma once

#include <QColor>
#include <QIcon>
#include <QStringList>

// The application's symbols by their symbol names ("folder.fill",
// "checkmark.circle.fill", "mic.fill", ...), drawn from the Breeze icon theme
// (breeze-dark in dark appearance) or, where Breeze has no counterpart, from
// small drawings of our own under :/symbols. Breeze is installed as the
// fallback icon theme, with the system icon folders on the search path, so the
// symbols appear under every platform plugin, offscreen and Xvfb included.
//
// A name not in the table falls back to its family by dropping trailing parts
// ("star.fill" -> "star"); a name with no family gives a visible generic icon.
// Either case is reported once on the debug log (category "quillet.symbols").
// Main thread only, like the icon theme itself.
namespace Symbols {

// The icon for a symbol name, in the theme's own colours (own drawings take
// the current label colour).
QIcon icon(const QString &name);
// The icon drawn in one colour, for symbols the design tints ("in green").
QIcon icon(const QString &name, const QColor &tint);

bool contains(const QString &name);
// Every symbol name of the table, in table order.
QStringList names();
// What a symbol is drawn from: a Breeze icon name, or the resource path of
// our own drawing (":/symbols/....svg"); empty for a name not in the table.
QString source(const QString &name);
// The table's symbol that stands in for name: name itself, its nearest family,
// or empty.
QString resolve(const QString &name);

// The generic icon shown for unknown names.
QIcon unknownIcon();

// Installs Breeze as the fallback icon theme and the system icon folders on the
// theme search path, and switches between breeze and breeze-dark with the
// appearance. Called by icon(); idempotent. Needs a QGuiApplication.
void installIconTheme();

} // namespace Symbols
