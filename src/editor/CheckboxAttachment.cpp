/*
 * Describes a checklist box as a text format with an object type and a checked flag, and draws it
 * from that format. format writes the flag, isChecked reads it back, and paint passes it to the
 * static drawCheckbox, which needs no attachment object.
 */
#include "CheckboxAttachment.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"

#include <QPainter>
#include <QPainterPath>

QTextCharFormat CheckboxAttachment::format(bool isChecked)
{
    QTextCharFormat format;
    format.setObjectType(EditorAttribute::CheckboxObject);
    format.setProperty(EditorAttribute::IsChecked, isChecked);
    return format;
}

bool CheckboxAttachment::isChecked(const QTextFormat &format)
{
    // A format without the property reads as unchecked.
    return format.boolProperty(EditorAttribute::IsChecked);
}

bool CheckboxAttachment::isCheckbox(const QTextFormat &format)
{
    return format.objectType() == EditorAttribute::CheckboxObject;
}

void CheckboxAttachment::drawCheckbox(QPainter *painter, const QRectF &rect, bool isChecked)
{
    const EditorStyle &style = EditorStyle::shared();
    // The inset keeps the ring's stroke, which spreads 0.75 to either side of the circle, inside
    // the rect.
    const QRectF circle = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isChecked) {
        QPainterPath disc;
        disc.addEllipse(circle);
        painter->fillPath(disc, style.color(EditorStyle::Color::SystemGreen));
        QPen tick(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(tick);
        // The tick's points are fixed distances from the corner that fit a side of 20; they do not
        // scale with the rect.
        const QPointF origin = rect.topLeft();
        const QPointF points[] = {origin + QPointF(5.5, 10), origin + QPointF(8.5, 13), origin + QPointF(14.5, 6.5)};
        painter->drawPolyline(points, 3);
    } else {
        painter->setPen(QPen(style.color(EditorStyle::Color::Separator), 1.5));
        // A brush left set on the painter would fill the ring.
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(circle);
    }
    painter->restore();
}

QSizeF CheckboxAttachment::size(const QTextFormat &) const
{
    return QSizeF(Side, Side);
}

qreal CheckboxAttachment::baselineOffset(const QTextFormat &) const
{
    return BaselineOffset;
}

void CheckboxAttachment::paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const
{
    drawCheckbox(painter, rect, isChecked(format));
}
