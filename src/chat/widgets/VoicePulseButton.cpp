#include "VoicePulseButton.h"

#include "platform/style/NamedColors.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

VoicePulseButton::VoicePulseButton(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    m_breath.setInterval(50);
    connect(&m_breath, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 40;
        update();
    });
}

void VoicePulseButton::setState(double level, bool isModelSpeaking, bool isConnecting)
{
    m_level = std::clamp(level, 0.0, 1.0);
    m_speaking = isModelSpeaking;
    if (m_connecting != isConnecting) {
        m_connecting = isConnecting;
        if (isConnecting && isVisible())
            m_breath.start();
        else
            m_breath.stop();
    }
    update();
}

void VoicePulseButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (m_connecting)
        m_breath.start();
}

void VoicePulseButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    m_breath.stop();
}

void VoicePulseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = NamedColors::color(m_speaking ? NamedColor::SystemBlue : NamedColor::SystemGreen);
    const QPointF centre = QRectF(rect()).center();
    const double pulse = m_connecting ? 0.5 + 0.5 * std::sin(m_phase * M_PI / 20) : m_level;
    QColor halo = base;
    halo.setAlphaF(float(0.25 * (0.4 + pulse)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    const double outer = 11 + 4 * pulse;
    painter.drawEllipse(centre, outer, outer);
    painter.setBrush(base);
    painter.drawEllipse(centre, 11, 11);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(centre.x() - 4, centre.y() - 4, 8, 8), 1.5, 1.5);
}
