/*
 * Draws two vertical bars whose heights follow the last pair of levels; setLevels stores a pair
 * and asks for a repaint only when it differs.
 */
#include "LevelBars.h"

#include "platform/style/NamedColors.h"

#include <QPainter>

LevelBars::LevelBars(QWidget *parent) : QWidget(parent)
{
    setFixedSize(34, 20);
}

void LevelBars::setLevels(float microphone, float system)
{
    // qFuzzyCompare works relatively and is no use against zero, so both sides are shifted by 1 to
    // let repeated silence count as unchanged.
    if (qFuzzyCompare(microphone + 1, m_microphone + 1) && qFuzzyCompare(system + 1, m_system + 1))
        return;
    m_microphone = microphone;
    m_system = system;
    update();
}

void LevelBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colors[2] = {NamedColors::color(NamedColor::SystemRed), NamedColors::color(NamedColor::SystemBlue)};
    const float levels[2] = {m_microphone, m_system};
    // At width 34 each bar is 14 wide, at x 2 and 18, which leaves 2 at both edges and between
    // them.
    const qreal barWidth = (width() - 6) / 2.0;
    for (int i = 0; i < 2; ++i) {
        // The floor of 0.08 keeps a stub visible in silence: at height 20, level 0 draws 1.6 and
        // level 50 draws 10.
        const qreal fraction = std::clamp(levels[i] / 100.0f, 0.08f, 1.0f);
        const qreal barHeight = height() * fraction;
        const QRectF bar(2 + i * (barWidth + 2), height() - barHeight, barWidth, barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors[i]);
        painter.drawRoundedRect(bar, 2, 2);
    }
}
