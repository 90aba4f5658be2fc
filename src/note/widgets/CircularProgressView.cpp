/*
 * Paints a fraction as a ring of fixed size, repainting when the value really changes.
 */
#include "CircularProgressView.h"

#include "platform/style/NamedColors.h"

#include <QPainter>

CircularProgressView::CircularProgressView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(20, 20);
}

void CircularProgressView::setProgress(double progress)
{
    // qFuzzyCompare works relatively and is of no use near 0; adding 1 to both sides makes small
    // values comparable.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    update();
}

void CircularProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = 3;
    // The pen straddles its path, so half its width is taken off each side: 20 pixels leave a 17
    // pixel ring.
    const QRectF ring = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QColor track = NamedColors::color(NamedColor::SecondaryLabel);
    track.setAlphaF(track.alphaF() * 0.2f);
    painter.setPen(QPen(track, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    if (m_progress <= 0)
        return;
    // A quarter gives a span of -1440, clockwise from the top.
    painter.setPen(QPen(NamedColors::color(NamedColor::SystemGreen), width, Qt::SolidLine, Qt::RoundCap));
    // Qt's angles run counter-clockwise from three o'clock in 1/16 degrees.
    painter.drawArc(ring, 90 * 16, -int(m_progress * 360 * 16));
}
