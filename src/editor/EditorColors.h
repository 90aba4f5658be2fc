#pragma once

#include "platform/style/Appearance.h"

#include <QColor>
#include <QTextCharFormat>
#include <optional>

// The colours of an editor document in the other appearance.
namespace EditorColors {

// What a run of text shows in the new scheme over its stored format, or nothing
// when it shows as stored: text in black or white (or within 0.05 of either on
// each of red, green and blue) shows in the default colour; a named colour of
// the old scheme (link, secondary label, system yellow, ...) shows its value in
// the new one; any other colour stays.
std::optional<QTextCharFormat> overlay(const QTextCharFormat &format, Appearance::Scheme from, Appearance::Scheme to,
                                       const QColor &defaultText);

// The colour a run of the old scheme gets in the new one; nothing for "no
// colour of its own" (default text colour); the same colour when it stays.
std::optional<QColor> mappedForeground(const QColor &color, Appearance::Scheme from, Appearance::Scheme to);
QColor mappedBackground(const QColor &color, Appearance::Scheme from, Appearance::Scheme to);

} // namespace EditorColors
