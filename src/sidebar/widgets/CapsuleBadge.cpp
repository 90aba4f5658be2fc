/*
 * Draws a short text on a fill with round ends, either as a widget or straight into another
 * widget's painter. Both ways share sizeFor() and the same drawing code, so they look alike.
 */
#include "CapsuleBadge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

CapsuleBadge::CapsuleBadge(const Style &style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleBadge::setText(const QString &text)
{
    m_text = text;
    // The size policy is fixed, so the layout has to ask for the new size; update() repaints even
    // when that size is the same.
    updateGeometry();
    update();
}

void CapsuleBadge::setStyle(const Style &style)
{
    m_style = style;
    updateGeometry();
    update();
}

QSize CapsuleBadge::sizeHint() const
{
    return sizeFor(m_text, m_style);
}

QSize CapsuleBadge::sizeFor(const QString &text, const Style &style)
{
    const QFontMetrics metrics(style.font);
    const int height = metrics.height() + 2 * style.verticalPadding;
    const int width = metrics.horizontalAdvance(text) + 2 * style.horizontalPadding;
    // Never narrower than high: a text 5 wide with padding 6 gives 17, which a height of 18 widens
    // to 18, a circle.
    return {std::max(width, height), height};
}

QRect CapsuleBadge::paint(QPainter *painter, const QString &text, const Style &style, int rightEdge, int centreY)
{
    const QSize size = sizeFor(text, style);
    // The right edge is exclusive: at 100, a badge 30 wide covers 70 to 99.
    const QRect rect(rightEdge - size.width(), centreY - size.height() / 2, size.width(), size.height());
    paint(painter, text, style, rect);
    return rect;
}

void CapsuleBadge::paint(QPainter *painter, const QString &text, const Style &style, const QRect &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(style.fill);
    const qreal radius = rect.height() / 2.0;
    painter->drawRoundedRect(QRectF(rect), radius, radius);
    painter->setFont(style.font);
    painter->setPen(style.textColor);
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}

void CapsuleBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, m_text, m_style, rect());
}
