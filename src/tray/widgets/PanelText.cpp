/*
 * Makes labels that take a named or given colour and let mouse events through, so a click on one
 * reaches the widget beneath. A label made without a parent belongs to the caller until a layout
 * or widget takes it.
 */
#include "PanelText.h"

#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/style/Symbols.h"

#include <QLabel>

namespace PanelText {

QLabel *text(const QString &text, const QFont &font, NamedColor color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(color));
    label->setPalette(palette);
    // Left to itself, QLabel guesses the format, and text such as "<b>x</b>" would show a bold x
    // instead of what was typed.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Symbols::icon(name, color).pixmap(size, size));
    label->setFixedSize(size, size);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *symbol(const QString &name, int size, NamedColor color, QWidget *parent)
{
    return symbol(name, size, NamedColors::color(color), parent);
}

QString relativeDate(const Date &date)
{
    RelativeDateTimeFormatter formatter;
    formatter.setDateTimeStyle(RelativeDateTimeFormatter::DateTimeStyle::Named);
    formatter.setUnitsStyle(RelativeDateTimeFormatter::UnitsStyle::Full);
    return formatter.localizedString(date, Date::now());
}

} // namespace PanelText
