/*
 * Tracks the pointer through enter and leave events and paints the hover background from that
 * flag. Size hints come from the layout a subclass installs, with the base class as fallback.
 */
#include "HoverRow.h"

#include "platform/style/NamedColors.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

HoverRow::HoverRow(qreal hoverOpacity, QWidget *parent) : QAbstractButton(parent), m_hoverOpacity(hoverOpacity)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HoverRow::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize HoverRow::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

void HoverRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HoverRow::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = NamedColors::color(NamedColor::Label);
    // Scales the label colour's own alpha instead of replacing it, so a translucent colour gives a
    // fainter fill: alpha 0.8 at opacity 0.05 becomes 0.04.
    fill.setAlphaF(fill.alphaF() * m_hoverOpacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(path, fill);
}
