#pragma once

#include "platform/store/Date.h"
#include "platform/style/NamedColors.h"

#include <QString>

class QFont;
class QLabel;
class QWidget;

// The labels the quick panel is made of: texts in a font and a named colour,
// symbols at a size and colour, and relative dates.
namespace PanelText {

QLabel *text(const QString &text, const QFont &font, NamedColor color, QWidget *parent = nullptr);
QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent = nullptr);
QLabel *symbol(const QString &name, int size, NamedColor color, QWidget *parent = nullptr);
// "yesterday", "in 2 days": named, full units, in the current locale.
QString relativeDate(const Date &date);

} // namespace PanelText
