/*
 * Turns a subclass's size, baseline offset and paint into what Qt's text layout asks for. The
 * layout reserves the height intrinsicSize reports, then drawObject widens that rectangle back
 * through fullRect before painting. render takes the same paint call to an image, so both outputs
 * match. The static helpers hold no state.
 */
#include "InlineAttachment.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

QRectF InlineAttachment::fullRect(const QRectF &layoutRect, const QTextFormat &format) const
{
    return QRectF(layoutRect.topLeft(), size(format));
}

QImage InlineAttachment::render(const QTextFormat &format, qreal devicePixelRatio) const
{
    const QSizeF logical = size(format);
    QImage image((logical * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so paint works in logical units at any ratio.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialized pixels, which would show wherever paint leaves gaps.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(&painter, QRectF(QPointF(0, 0), logical), format);
    return image;
}

QSizeF InlineAttachment::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const QSizeF whole = size(format);
    // A picture 40 high with offset 6 reports 34, and fullRect later restores the 40; an offset
    // beyond the height gives 0, not a negative height.
    return QSizeF(whole.width(), qMax<qreal>(0, whole.height() - baselineOffset(format)));
}

void InlineAttachment::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                  const QTextFormat &format)
{
    // The painter belongs to the caller, so the changes paint makes must not reach what is drawn
    // next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paint(painter, fullRect(rect, format), format);
    painter->restore();
}

void InlineAttachment::drawTextLine(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font,
                                    const QColor &color)
{
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void InlineAttachment::drawClippedImage(QPainter *painter, const QRectF &rect, qreal radius, const QImage &image)
{
    if (image.isNull())
        return;
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter->save();
    // Intersecting keeps a clip already set on the painter; replacing it could draw outside that
    // area.
    painter->setClipPath(clip, Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
    painter->restore();
}

QPainterPath InlineAttachment::fillRoundedRect(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter->fillPath(path, color);
    return path;
}

void InlineAttachment::paintPlayBadge(QPainter *painter, const QPointF &centre, qreal radius, qreal opacity,
                                      const std::array<QPointF, 3> &triangle)
{
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    // Opacity runs from 0 to 1: 0.5 gives alpha 128.
    painter->fillPath(disc, QColor(0, 0, 0, qRound(opacity * 255)));
    QPainterPath play;
    // Corners are plain offsets, not scaled by radius, so a caller changing the radius must scale
    // them too.
    play.moveTo(centre + triangle[0]);
    play.lineTo(centre + triangle[1]);
    play.lineTo(centre + triangle[2]);
    play.closeSubpath();
    painter->fillPath(play, Qt::white);
}
