#pragma once

#include <QColor>
#include <QIcon>
#include <QIconEngine>
#include <optional>

// Draws another icon's shape in one colour: every pixel keeps its alpha and
// takes the tint. Without a fixed tint the shape takes the current label
// colour each time it is drawn, so it follows light and dark appearance.
// Disabled icons are drawn at a third of the opacity.
class TintedIconEngine : public QIconEngine
{
public:
    explicit TintedIconEngine(QIcon shape, std::optional<QColor> tint = std::nullopt);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QPixmap tinted(QPixmap pixmap, QIcon::Mode mode) const;

    QIcon m_shape;
    std::optional<QColor> m_tint;
};
