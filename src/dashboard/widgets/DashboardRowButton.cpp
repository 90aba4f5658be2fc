/*
 * Sizes a button from the row layout inside it and paints only the fill, leaving the contents to
 * the child widgets.
 */
#include "DashboardRowButton.h"

#include <QHBoxLayout>
#include <QPainter>

DashboardRowButton::DashboardRowButton(const QColor &fill, int radius, QWidget *parent)
    : QAbstractButton(parent), m_layout(new QHBoxLayout(this)), m_fill(fill), m_radius(radius)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DashboardRowButton::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize DashboardRowButton::minimumSizeHint() const
{
    // A minimum width of 0 lets a narrow card squeeze the row below its texts' width; the height
    // is still kept.
    return QSize(0, m_layout->minimumSize().height());
}

void DashboardRowButton::paintEvent(QPaintEvent *)
{
    // A fully transparent fill paints nothing, even while the button is pressed.
    if (m_fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? m_fill.darker(110) : m_fill);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
