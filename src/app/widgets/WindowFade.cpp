#include "WindowFade.h"

#include "platform/style/NamedColors.h"

#include <QLinearGradient>
#include <QPainter>

WindowFade::WindowFade(int height, QList<QPair<qreal, qreal>> opacityStops, QWidget *parent)
    : QWidget(parent), m_opacityStops(std::move(opacityStops))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QGradientStops WindowFade::gradientStops() const
{
    const QColor window = NamedColors::color(NamedColor::WindowBackground);
    QGradientStops stops;
    for (const auto &[position, opacity] : m_opacityStops) {
        QColor color = window;
        color.setAlphaF(float(window.alphaF() * opacity));
        stops.append({position, color});
    }
    return stops;
}

void WindowFade::paintEvent(QPaintEvent *)
{
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setStops(gradientStops());
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}
