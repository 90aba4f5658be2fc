/*
 * Draws a checkable button as a sliding switch; the checked state, which the base class toggles on
 * a click, alone decides the picture.
 */
#include "ListeningSwitch.h"

#include "platform/style/NamedColors.h"

#include <QPainter>

ListeningSwitch::ListeningSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ListeningSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Trimmed by half a pixel on each side, a 32 by 18 widget has a track of 31 by 17 and a knob
    // of 13, whose left edge is at 2.5 when off and 16.5 when on.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor trackColor =
        isChecked() ? NamedColors::color(NamedColor::Accent) : NamedColors::color(NamedColor::SystemGray);
    if (!isChecked())
        trackColor.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
