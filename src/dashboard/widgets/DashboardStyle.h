#pragma once

#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"

#include <QString>

class QLabel;
class QWidget;

// Small makers shared by the dashboard's cards: plain-text labels in a font
// and colour, and symbols drawn in one colour.
namespace DashboardStyle {
// A label that shows text as it stands (never as rich text).
QLabel *label(const QString &text, const QFont &font, NamedColor color, QWidget *parent);
// A label holding the symbol at the pixel size, tinted.
QLabel *symbol(const QString &name, int size, const QColor &tint, QWidget *parent);
// The colour with its alpha set to opacity.
QColor withOpacity(QColor color, double opacity);
// A colour as a style sheet value.
QString css(const QColor &color);
} // namespace DashboardStyle
