/*
 * Makes labels, symbol labels and colour values for the cards, resolving named colours and symbols
 * to plain Qt objects.
 */
#include "DashboardStyle.h"

#include "platform/style/Symbols.h"

#include <QLabel>

namespace DashboardStyle {

QLabel *label(const QString &text, const QFont &font, NamedColor color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    // The named colour is looked up once, here; the label then holds a fixed colour.
    palette.setColor(QPalette::WindowText, NamedColors::color(color));
    label->setPalette(palette);
    return label;
}

QLabel *symbol(const QString &name, int size, const QColor &tint, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Symbols::icon(name, tint).pixmap(size, size));
    label->setFixedSize(size, size);
    // The name is kept as a property because the pixmap alone does not tell which symbol it shows.
    label->setProperty("symbol", name);
    return label;
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

QString css(const QColor &color)
{
    // This gives #AARRGGBB with the alpha first: white at half opacity becomes #80ffffff.
    return color.name(QColor::HexArgb);
}

} // namespace DashboardStyle
