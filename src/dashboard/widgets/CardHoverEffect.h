#pragma once

#include <QGraphicsEffect>
#include <QPointer>
#include <QWidget>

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

    explicit CardHoverEffect(qreal cornerRadius);

    // Sets the effect on widget, which owns it from then on (taking it from
    // the widget that had it).
    void installOn(QWidget *widget);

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
    void drawHost(QPainter *painter, qreal grown) const;
    void drawShadow(QPainter *painter, const QRectF &card) const;

    QPointer<QWidget> m_host;
    qreal m_cornerRadius;
    qreal m_progress = 0;
};
