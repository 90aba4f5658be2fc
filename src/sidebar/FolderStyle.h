#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The look of a folder: its icon is a symbol name, its colour a hexadecimal
// colour text such as "#007AFF".
namespace FolderStyle {

// The eight icons and eight colours the folder sheets offer, in display order.
QStringList iconChoices();
QStringList colorChoices();
// What a new folder starts with: the first of each.
QString defaultIcon();
QString defaultColor();

// A folder colour text as a display colour. Surrounding white space and every
// "#" are dropped; the rest is read as a hexadecimal number the way a text
// scanner reads one (leading white space skipped, an optional "0x" prefix,
// up to the first character that is no hexadecimal digit). The low 24 bits
// give red, green and blue; higher bits are ignored. A text with no number
// gives the system blue.
QColor colorFromHex(const QString &text);

} // namespace FolderStyle

using FolderStyle::colorFromHex;
