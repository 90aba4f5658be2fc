#include "CardHoverEffect.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// The card scaled about its centre.
QRectF scaledAboutCentre(const QRectF &rect, qreal scale)
{
    const QSizeF size = rect.size() * scale;
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

CardHoverEffect::CardHoverEffect(qreal cornerRadius) : m_cornerRadius(cornerRadius) {}

void CardHoverEffect::installOn(QWidget *widget)
{
    m_host = widget;
    widget->setGraphicsEffect(this);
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

// The card is drawn anew at its larger size (not an image of it enlarged,
// which would blur its text), placed on whole pixels.
void CardHoverEffect::draw(QPainter *painter)
{
    if (!m_host) {
        drawSource(painter);
        return;
    }
    const QRectF card(m_host->rect());
    const qreal grown = scale();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image((card.size() * grown * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter content(&image);
        drawHost(&content, grown);
    }
    const QRectF target = scaledAboutCentre(card, grown);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    drawShadow(painter, target);
    painter->drawImage(QPointF(std::round(target.left()), std::round(target.top())), image);
    painter->restore();
}

// The host and its children, scaled. Inside the effect's drawing they paint
// without it. A child with an effect of its own (the hide button's fade) is
// drawn at its own size at its moved place: effects do not draw through a
// scaled painter.
void CardHoverEffect::drawHost(QPainter *painter, qreal grown) const
{
    painter->save();
    painter->scale(grown, grown);
    m_host->render(painter, QPoint(), QRegion(), QWidget::RenderFlags());
    painter->restore();
    for (QObject *object : m_host->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(m_host))
            continue;
        painter->save();
        if (child->graphicsEffect()) {
            painter->translate(QPointF(child->pos()) * grown);
        } else {
            painter->scale(grown, grown);
            painter->translate(child->pos());
        }
        child->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter->restore();
    }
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
