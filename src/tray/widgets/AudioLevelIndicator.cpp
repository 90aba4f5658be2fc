/*
 * Paints a level meter from one stored number: setLevel keeps it and asks for a repaint, and
 * paintEvent turns it into bars through the static bars(), which works without a widget.
 */
#include "AudioLevelIndicator.h"

#include "platform/style/NamedColors.h"

#include <QPainter>
#include <QPainterPath>

AudioLevelIndicator::AudioLevelIndicator(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedSize(sizeHint());
}

void AudioLevelIndicator::setLevel(float level)
{
    if (level == m_level)
        return;
    m_level = level;
    update();
}

QList<AudioLevelIndicator::Bar> AudioLevelIndicator::bars(float level, const QSizeF &size)
{
    // Five bars of 4 and four gaps of 2 make 28, so in a width of 40 the first bar starts at 6.
    const qreal totalWidth = kBarCount * kBarWidth + (kBarCount - 1) * kBarSpacing;
    const qreal left = (size.width() - totalWidth) / 2;
    QList<Bar> result;
    for (int i = 0; i < kBarCount; ++i) {
        // The comparison is strict: level 0 lights nothing, 20 lights only the first bar, and 81
        // lights all five.
        const bool lit = level > float(20 * i);
        // In a height of 20, a lit bar 0 is 8 high, a lit bar 4 is 20 and an unlit bar is 4.
        const qreal height = (lit ? 0.4 + 0.15 * i : 0.2) * size.height();
        QColor color;
        if (!lit) {
            color = NamedColors::color(NamedColor::SystemGray);
            color.setAlphaF(0.3);
        } else {
            color = NamedColors::color(i < 3 ? NamedColor::SystemGreen
                                             : (i == 3 ? NamedColor::SystemOrange : NamedColor::SystemRed));
        }
        const QRectF rect(left + i * (kBarWidth + kBarSpacing), (size.height() - height) / 2, kBarWidth, height);
        result.append({lit, rect, color});
    }
    return result;
}

void AudioLevelIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Bar &bar : bars(m_level, QSizeF(size()))) {
        QPainterPath path;
        path.addRoundedRect(bar.rect, kCornerRadius, kCornerRadius);
        painter.fillPath(path, bar.color);
    }
}
