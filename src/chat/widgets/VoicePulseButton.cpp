/*
 * Painting follows two clocks: a frame timer that runs while the button is shown, and a short
 * animation that eases the core circle to the size asked for by the last level. setState stores
 * its inputs and retargets the core, while ring works out a ring's look purely from the time since
 * the button was shown, so no ring state is carried between frames. With a ring host, each tick
 * places a layer over the button, and that layer calls back into paintRings. Without one, the
 * button paints the rings itself, within its own rectangle.
 */
#include "VoicePulseButton.h"

#include "platform/style/NamedColors.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kRestScale = 0.7;
constexpr double kRestOpacity = 0.6;
constexpr int kFrameMs = 16;

// The layer in the host that shows the rings of one button, under the controls and deaf to the mouse.
class PulseRings : public QWidget
{
public:
    PulseRings(const VoicePulseButton *button, QWidget *host) : QWidget(host), m_button(button)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // A ring grows to twice the core's radius at most: 26, plus half the 1.5 pen, fits the 28
        // on each side of the centre.
        const int side = VoicePulseButton::kCircle * 2 + 4;
        resize(side, side);
    }

    void follow()
    {
        if (!m_button->isVisible()) {
            hide();
            return;
        }
        // mapTo needs the host to be an ancestor of the button.
        const QPoint centre = m_button->mapTo(parentWidget(), m_button->rect().center());
        move(centre - rect().center());
        show();
        lower();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_button->paintRings(painter, QRectF(rect()).center());
    }

private:
    const VoicePulseButton *m_button;
};

} // namespace

VoicePulseButton::VoicePulseButton(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    m_core.setDuration(100);
    m_core.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_core, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_coreScale = value.toDouble();
        update();
    });
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, &VoicePulseButton::tick);
}

VoicePulseButton::~VoicePulseButton()
{
    // The layer belongs to the host but points back at this button, so it must go first. If the
    // host has already deleted it, the QPointer is null and nothing happens.
    delete m_rings.data();
}

double VoicePulseButton::intensity(double level)
{
    const double s = level <= 0 ? 0.0 : std::min(level, 100.0);
    // The low power lifts quiet sounds: level 10 already gives about 0.65.
    return std::min(1.0, 1.4 * std::pow(s / 100.0, 0.33));
}

QColor VoicePulseButton::tint() const
{
    return NamedColors::color(m_speaking ? NamedColor::SystemBlue : NamedColor::SystemGreen);
}

void VoicePulseButton::setState(double level, bool isModelSpeaking, bool isConnecting)
{
    m_level = level;
    m_speaking = isModelSpeaking;
    m_connecting = isConnecting;
    const double target = 1.0 + 0.12 * intensity(level);
    // The same target during a run lets the run finish instead of starting its 100 ms again. A new
    // target starts from the current scale, so the circle does not jump.
    if (!qFuzzyCompare(target, m_core.endValue().toDouble()) || m_core.state() != QAbstractAnimation::Running) {
        m_core.stop();
        m_core.setStartValue(m_coreScale);
        m_core.setEndValue(target);
        m_core.start();
    }
    update();
}

void VoicePulseButton::setRingHost(QWidget *host)
{
    delete m_rings.data();
    m_rings = host ? new PulseRings(this, host) : nullptr;
    if (m_rings)
        m_rings->hide();
}

VoicePulseButton::Ring VoicePulseButton::ring(int k, qint64 elapsedMs) const
{
    const qint64 since = elapsedMs - k * kRingDelayMs;
    if (since < 0)
        return {kRestScale, kRestOpacity};
    // At 550 ms and level 0, ring 0 has t = 0.5, eased 0.75, scale 0.7 + 0.8 * 0.75 = 1.3 and
    // opacity 0.15. Ring 1 is only then leaving its rest values.
    const double t = double(since % kRingPeriodMs) / kRingPeriodMs;
    const double eased = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
    const double wide = 1.0 + 0.5 * (1.0 + intensity(m_level));
    return {kRestScale + (wide - kRestScale) * eased, kRestOpacity * (1.0 - eased)};
}

void VoicePulseButton::paintRings(QPainter &painter, const QPointF &centre) const
{
    if (!m_pulse.isValid())
        return;
    QColor stroke = tint();
    const qint64 elapsed = m_pulse.elapsed();
    for (int k = 0; k < 2; ++k) {
        const Ring r = ring(k, elapsed);
        stroke.setAlphaF(float(0.35 * r.opacity));
        painter.setPen(QPen(stroke, 1.5));
        painter.setBrush(Qt::NoBrush);
        const double radius = kCircle / 2.0 * r.scale;
        painter.drawEllipse(centre, radius, radius);
    }
}

void VoicePulseButton::tick()
{
    if (m_rings)
        static_cast<PulseRings *>(m_rings.data())->follow();
    update();
}

void VoicePulseButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    m_pulse.start();
    m_frames.start();
}

void VoicePulseButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    m_frames.stop();
    m_pulse.invalidate();
    // The layer is not a child of the button, and with the timer stopped no tick would hide it.
    if (m_rings)
        m_rings->hide();
}

void VoicePulseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (!m_rings)
        paintRings(painter, centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint());
    const double radius = kCircle / 2.0 * m_coreScale;
    painter.drawEllipse(centre, radius, radius);
    if (m_connecting) {
        // A small spinner: an arc that turns once a second.
        const double angle = m_pulse.isValid() ? (m_pulse.elapsed() % 1000) * 360.0 / 1000.0 : 0;
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        const QRectF spinner(centre.x() - 5, centre.y() - 5, 10, 10);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the minus sign turns
        // the spinner clockwise: 250 ms gives -1440, a quarter turn.
        painter.drawArc(spinner, int(-angle * 16), 270 * 16);
        return;
    }
    painter.setBrush(Qt::white);
    QPainterPath stop;
    stop.addRoundedRect(QRectF(centre.x() - 4, centre.y() - 4, 8, 8), 2, 2);
    painter.fillPath(stop, Qt::white);
}
