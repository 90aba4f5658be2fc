/*
 * Turns two sound levels into five moving bars. A new pair of levels sets the target of a short
 * eased animation, whose steps move the shown loudness and ask for a repaint. A single-shot timer
 * gathers those requests, so painting reads just the latest value reached.
 */
#include "LiveWaveformView.h"

#include "platform/style/NamedColors.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
// Each bar's height at full loudness, the middle one the tallest.
constexpr double kWeights[LiveWaveformView::kBars] = {0.5, 0.75, 1.0, 0.8, 0.55};
constexpr int kFollowMs = 80;
} // namespace

LiveWaveformView::LiveWaveformView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(34, 20);
    m_throttle.setSingleShot(true);
    m_throttle.setInterval(kMinimumRepaintMs);
    connect(&m_throttle, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_follow.setDuration(kFollowMs);
    m_follow.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_follow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        scheduleRepaint();
    });
}

double LiveWaveformView::loudness(float micLevel, float systemLevel)
{
    const double louder = std::clamp(double(std::max(micLevel, systemLevel)), 0.0, 100.0);
    // The curve lifts quiet sound: level 1 gives about 0.66, and from about 3.6 upwards the result
    // is capped at 1.
    return std::min(1.0, 3.0 * std::pow(louder / 100.0, 0.33));
}

double LiveWaveformView::barShare(int i, double loudness)
{
    // Bar 0 at loudness 0.5 gives 0.5 × (0.5 − 0.15) + 0.15 = 0.325.
    return loudness * (kWeights[i] - kRest) + kRest;
}

void LiveWaveformView::setLevels(float micLevel, float systemLevel)
{
    const double target = loudness(micLevel, systemLevel);
    // An unchanged target leaves the running animation alone, as a restart would begin its easing
    // again. The 1.0 + is there because qFuzzyCompare is relative and fails near zero.
    if (qFuzzyCompare(1.0 + target, 1.0 + m_follow.endValue().toDouble())
        && m_follow.state() == QAbstractAnimation::Running)
        return;
    m_follow.stop();
    m_follow.setStartValue(m_shown);
    m_follow.setEndValue(target);
    m_follow.start();
}

void LiveWaveformView::scheduleRepaint()
{
    // A pending repaint is not restarted, or steady requests would keep pushing it back.
    if (!m_throttle.isActive())
        m_throttle.start();
}

void LiveWaveformView::paintEvent(QPaintEvent *)
{
    ++m_repaints;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double total = kBars * kBarWidth + (kBars - 1) * kBarSpacing;
    const double left = (width() - total) / 2;
    const QColor green = NamedColors::color(NamedColor::SystemGreen);
    for (int i = 0; i < kBars; ++i) {
        const double h = barShare(i, m_shown) * height();
        QPainterPath bar;
        bar.addRoundedRect(QRectF(left + i * (kBarWidth + kBarSpacing), (height() - h) / 2, kBarWidth, h), 2, 2);
        painter.fillPath(bar, green);
    }
}
