#include "CardHoverEffect.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {

// The card scaled about its centre.
QRectF scaledAboutCentre(const QRectF &rect, qreal scale)
{
    const QSizeF size = rect.size() * scale;
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

CardHoverEffect::CardHoverEffect(qreal cornerRadius, QObject *parent)
    : QGraphicsEffect(parent), m_cornerRadius(cornerRadius)
{
}

void CardHoverEffect::setProgress(qreal progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    updateBoundingRect();
    update();
}

qreal CardHoverEffect::scale() const
{
    return 1 + (kHoverScale - 1) * m_progress;
}

// At rest: opacity 0.03, radius 2, 1 down; hovered: 0.08, 8, 4 down.
qreal CardHoverEffect::shadowOpacity() const
{
    return 0.03 + 0.05 * m_progress;
}

qreal CardHoverEffect::shadowRadius() const
{
    return 2 + 6 * m_progress;
}

qreal CardHoverEffect::shadowOffset() const
{
    return 1 + 3 * m_progress;
}

QRectF CardHoverEffect::boundingRectFor(const QRectF &rect) const
{
    const qreal blur = shadowRadius();
    const QRectF card = scaledAboutCentre(rect, scale());
    const QRectF shadow =
        scaledAboutCentre(rect.translated(0, shadowOffset()).adjusted(-blur, -blur, blur, blur), scale());
    return card.united(shadow).toAlignedRect();
}

void CardHoverEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QRectF card(offset, pixmap.deviceIndependentSize());
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = card.center();
    painter->translate(centre);
    painter->scale(scale(), scale());
    painter->translate(-centre);
    drawShadow(painter, card);
    painter->drawPixmap(card.topLeft(), pixmap);
    painter->restore();
}

// The card's rounded shape, lowered and blurred: layers that grow by equal
// steps across the blur, each adding an equal share of the opacity, so the
// shadow fades evenly from under the card's edge to nothing.
void CardHoverEffect::drawShadow(QPainter *painter, const QRectF &card) const
{
    const qreal blur = shadowRadius();
    const int layers = std::max(1, int(std::ceil(blur)));
    QColor colour(0, 0, 0);
    colour.setAlphaF(float(shadowOpacity() / layers));
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    const QRectF lowered = card.translated(0, shadowOffset());
    for (int layer = 0; layer < layers; ++layer) {
        const qreal grow = -blur / 2 + (layer + 0.5) * blur / layers;
        const qreal radius = std::max<qreal>(0, m_cornerRadius + grow);
        painter->drawRoundedRect(lowered.adjusted(-grow, -grow, grow, grow), radius, radius);
    }
}
