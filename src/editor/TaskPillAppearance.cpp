/*
 * Measures and draws a pill in layers: the capsule, then the optional icon, then the text.
 * Measuring and drawing use the same font, so a width taken from textWidth() fits the text that
 * paint() draws.
 */
#include "TaskPillAppearance.h"

#include "EditorStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

QFont TaskPillAppearance::font()
{
    return EditorStyle::shared().systemFont(11, QFont::Medium);
}

qreal TaskPillAppearance::textWidth(const QString &text)
{
    return QFontMetricsF(font()).horizontalAdvance(text);
}

void TaskPillAppearance::paint(QPainter *painter, const QRectF &rect) const
{
    QPainterPath capsule;
    // Half a unit in on each side makes a rect 18 high a capsule 17 high; Qt then cuts the radius
    // 9 to 8.5.
    capsule.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter->fillPath(capsule, fillColor);

    if (showsIcon) {
        const QIcon icon = EditorStyle::shared().symbol(QStringLiteral("calendar"));
        if (!icon.isNull()) {
            const QRectF iconRect(rect.x() + 5, rect.y() + 3, 12, 12);
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            painter->save();
            painter->setOpacity(painter->opacity() * iconOpacity);
            painter->drawPixmap(iconRect, icon.pixmap(QSize(12, 12), ratio), QRectF());
            painter->restore();
        }
    }
    if (text.isEmpty())
        return;
    const QFont pillFont = font();
    const qreal textHeight = QFontMetricsF(pillFont).height();
    painter->setFont(pillFont);
    painter->setPen(textColor);
    // Centred by the font's height: a font 14 high starts (18 - 14) / 2 = 2 below the top.
    const QRectF textRect(rect.x() + textX, rect.y() + (Height - textHeight) / 2, rect.width() - textX, textHeight);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
