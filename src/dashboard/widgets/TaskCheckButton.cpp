/*
 * Draws a small ring that gains a check mark under the pointer, and accepts clicks inside the
 * circle only. It keeps no checked look: the click signal is left to the owner of the button.
 */
#include "TaskCheckButton.h"

#include <QPainter>
#include <QPainterPath>

TaskCheckButton::TaskCheckButton(const QColor &color, QWidget *parent) : QAbstractButton(parent), m_color(color)
{
    setFixedSize(14, 14);
    setCursor(Qt::PointingHandCursor);
    // Repaints on enter and leave, which the hover check mark depends on.
    setAttribute(Qt::WA_Hover);
}

bool TaskCheckButton::hitButton(const QPoint &pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    // 49 is the square of the radius 7, half of 14. The corner (0, 0) gives 49 + 49 = 98 and is no
    // hit.
    return d.x() * d.x() + d.y() * d.y() <= 49.0;
}

void TaskCheckButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 1.5 pen width, so the stroke is not cut at the widget's edge.
    painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    if (!underMouse())
        return;
    QPainterPath check;
    check.moveTo(4, 7.2);
    check.lineTo(6.2, 9.4);
    check.lineTo(10.2, 4.8);
    painter.setPen(QPen(m_color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
}
