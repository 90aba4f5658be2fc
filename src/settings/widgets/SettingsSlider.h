#pragma once

#include <QSlider>

// A slider of a stored setting. Its whole positions stand for the values
// position / positionsPerUnit (the sensitivity's 0 … 10 for 0.0 … 1.0). A
// value loaded from the record is held exactly as stored (0.55, 215) and
// shows at the nearest position; moving the slider holds that position's
// value, and a drag lands on the drag step (the sidebar's 200, 210, …).
// `changed` tells each new held value, loaded or moved.
class SettingsSlider : public QSlider
{
    Q_OBJECT

public:
    SettingsSlider(int minimum, int maximum, int dragStep, int positionsPerUnit, const QString &name,
                   QWidget *parent = nullptr);

    double heldValue() const { return m_held; }
    // Holds value and shows it; `changed` only when it differs from the value held.
    void load(double value);

Q_SIGNALS:
    void changed(double value);

private:
    void moved(int position);
    int stepped(int position) const;

    int m_positionsPerUnit;
    double m_held = 0;
    bool m_loading = false;
};
