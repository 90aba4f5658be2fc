#pragma once

#include <QGradientStops>
#include <QWidget>

// A strip at the bottom of a column that fades into the window colour, drawn
// from top to bottom with the given stops (position, opacity of the window
// colour). Clicks pass through it to what lies below.
class WindowFade : public QWidget
{
    Q_OBJECT

public:
    WindowFade(int height, QList<QPair<qreal, qreal>> opacityStops, QWidget *parent = nullptr);

    QGradientStops gradientStops() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPair<qreal, qreal>> m_opacityStops;
};
