#pragma once

#include <QGraphicsEffect>

// How a dashboard card rises under the pointer: a soft shadow below it and
// the card drawn a little larger about its centre. At 0 (at rest) the
// shadow is faint and the scale 1; at 1 (hovered) the shadow is darker,
// wider and lower and the scale 1.005. The effect sits on the widget that
// frames the card, so that it has room to draw past the card's edges.
class CardHoverEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    static constexpr qreal kHoverScale = 1.005;

    CardHoverEffect(qreal cornerRadius, QObject *parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    qreal scale() const;
    qreal shadowOpacity() const;
    qreal shadowRadius() const;
    qreal shadowOffset() const;

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    void drawShadow(QPainter *painter, const QRectF &card) const;

    qreal m_cornerRadius;
    qreal m_progress = 0;
};
