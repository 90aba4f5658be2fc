/*
 * Paints the dot into a 56-pixel pixmap with a device pixel ratio of 2, so it stays sharp on dense
 * screens.
 */
#include "RecordDotIcon.h"

#include "platform/style/NamedColors.h"

#include <QPainter>
#include <QPixmap>

QIcon recordDotIcon()
{
    QPixmap pixmap(28 * 2, 28 * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::color(NamedColor::SystemRed));
    // Coordinates are logical, not pixels: 8 + 12 + 8 makes 28.
    painter.drawEllipse(QRectF(8, 8, 12, 12));
    return QIcon(pixmap);
}
