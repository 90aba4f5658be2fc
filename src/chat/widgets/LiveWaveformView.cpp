#include "LiveWaveformView.h"

#include "platform/style/NamedColors.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kBars = 5;
// Each bar's share of the level, so the bars do not move in step.
constexpr float kShape[kBars] = {0.55F, 0.85F, 1.0F, 0.8F, 0.6F};
} // namespace

LiveWaveformView::LiveWaveformView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(34, 20);
    m_throttle.setSingleShot(true);
    m_throttle.setInterval(kMinimumRepaintMs);
    connect(&m_throttle, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void LiveWaveformView::setLevels(float micLevel, float systemLevel)
{
    m_mic = std::clamp(micLevel, 0.0F, 1.0F);
    m_system = std::clamp(systemLevel, 0.0F, 1.0F);
    if (!m_throttle.isActive())
        m_throttle.start();
}

void LiveWaveformView::paintEvent(QPaintEvent *)
{
    ++m_repaints;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = width() / 2.0;
    const qreal barWidth = 2.5;
    const qreal step = (half - 2) / kBars;
    const auto drawSide = [&](qreal left, float level, const QColor &color) {
        for (int bar = 0; bar < kBars; ++bar) {
            const qreal amount = std::max(0.12, double(std::sqrt(level) * kShape[bar]));
            const qreal h = std::max(3.0, amount * (height() - 2));
            QPainterPath path;
            path.addRoundedRect(QRectF(left + bar * step, (height() - h) / 2, barWidth, h), 1.25, 1.25);
            painter.fillPath(path, color);
        }
    };
    drawSide(0, m_mic, NamedColors::color(NamedColor::SystemRed));
    drawSide(half + 1, m_system, NamedColors::color(NamedColor::SystemBlue));
}
