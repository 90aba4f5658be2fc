/*
 * Recolours another icon at the moment it is drawn. paint() and pixmap() both go through
 * scaledPixmap(), which gets the shape from the wrapped icon and hands it to tinted(). Nothing
 * coloured is stored here, so an engine without a tint asks for the label colour at each call.
 */
#include "TintedIconEngine.h"

#include "NamedColors.h"

#include <QPainter>

TintedIconEngine::TintedIconEngine(QIcon shape, std::optional<QColor> tint)
    : m_shape(std::move(shape)), m_tint(std::move(tint))
{
}

QPixmap TintedIconEngine::tinted(QPixmap pixmap, QIcon::Mode mode) const
{
    // A painter cannot be opened on a null pixmap.
    if (pixmap.isNull())
        return pixmap;
    QColor color = m_tint.value_or(NamedColors::color(NamedColor::Label));
    if (mode == QIcon::Disabled)
        color.setAlphaF(color.alphaF() / 3);
    QPainter painter(&pixmap);
    // SourceIn multiplies the colour's alpha by the pixel's own: a half-covered edge pixel of a
    // disabled icon with an opaque tint ends at about 1/2 × 1/3 = 1/6.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}

QPixmap TintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TintedIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // The shape is always drawn in its normal mode; the tint decides how a mode looks.
    return tinted(m_shape.pixmap(size, scale, QIcon::Normal, state), mode);
}

void TintedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = scaledPixmap(rect.size(), mode, state, scale);
    if (pm.isNull())
        return;
    // The icon may deliver less than was requested, so the result is centred: 16 wide in a 20 wide
    // rect starts 2 in.
    const QSizeF logical = pm.deviceIndependentSize();
    const QPointF topLeft(rect.x() + (rect.width() - logical.width()) / 2,
                          rect.y() + (rect.height() - logical.height()) / 2);
    painter->drawPixmap(topLeft, pm);
}

QSize TintedIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return m_shape.actualSize(size, mode, state);
}

QList<QSize> TintedIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return m_shape.availableSizes(mode, state);
}

QIconEngine *TintedIconEngine::clone() const
{
    // Passes the optional on unchanged, so a copy without a tint still follows the label colour.
    return new TintedIconEngine(m_shape, m_tint);
}

QString TintedIconEngine::key() const
{
    return QStringLiteral("TintedIconEngine");
}

bool TintedIconEngine::isNull()
{
    return m_shape.isNull();
}
