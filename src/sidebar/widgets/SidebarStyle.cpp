/*
 * Implements the colour and label helpers; both take their input by value or const reference and
 * leave it unchanged.
 */
#include "SidebarStyle.h"

#include "platform/style/NamedColors.h"

#include <QLabel>

namespace SidebarStyle {

QColor withOpacity(QColor color, qreal opacity)
{
    // Multiplying respects existing transparency: alpha 0.5 at opacity 0.6 gives 0.3.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QLabel *secondaryLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(NamedColor::SecondaryLabel));
    label->setPalette(palette);
    return label;
}

} // namespace SidebarStyle
