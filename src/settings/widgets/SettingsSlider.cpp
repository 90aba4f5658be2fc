/*
 * Keeps an exact value beside the slider's whole position. load() and moved() are the two ways in,
 * and both store the value before they emit changed.
 */
#include "SettingsSlider.h"

#include <QtMath>

SettingsSlider::SettingsSlider(int minimum, int maximum, int dragStep, int positionsPerUnit, const QString &name,
                               QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_positionsPerUnit(positionsPerUnit)
{
    setObjectName(name);
    setRange(minimum, maximum);
    setSingleStep(dragStep);
    setPageStep(dragStep);
    // Taken before the connection below, so setting up the range emits no changed.
    m_held = double(value()) / m_positionsPerUnit;
    connect(this, &QSlider::valueChanged, this, &SettingsSlider::moved);
}

void SettingsSlider::load(double value)
{
    // Keeps moved() from replacing the value with the rounded position: 0.55 at 10 positions per
    // unit shows at 6 but is held as 0.55.
    m_loading = true;
    setValue(qRound(value * m_positionsPerUnit));
    m_loading = false;
    if (value == m_held)
        return;
    m_held = value;
    Q_EMIT changed(value);
}

void SettingsSlider::moved(int position)
{
    if (m_loading)
        return;
    if (const int onStep = stepped(position); onStep != position) {
        setValue(onStep); // held by the change this makes
        return;
    }
    m_held = double(position) / m_positionsPerUnit;
    Q_EMIT changed(m_held);
}

// Where a drag lands: the nearest step from the minimum. Set from code, any position stands.
int SettingsSlider::stepped(int position) const
{
    if (!isSliderDown() || singleStep() <= 1)
        return position;
    const int step = singleStep();
    // With a minimum of 200 and a step of 10, 214 gives 200 + 1 * 10 = 210.
    return qBound(minimum(), minimum() + qRound(double(position - minimum()) / step) * step, maximum());
}
