#pragma once

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

// The level bars of a running recording: five green bars driven by the
// louder of the microphone and the computer's sound (levels 0 to 100), at
// 15 % of the height in silence and up to their own weights when loud.
// Levels may arrive far more often than the eye needs; the view repaints at
// most 30 times a second.
class LiveWaveformView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumRepaintMs = 1000 / 30;
    static constexpr int kBars = 5;
    static constexpr double kBarWidth = 4;
    static constexpr double kBarSpacing = 2.5;
    static constexpr double kRest = 0.15;

    explicit LiveWaveformView(QWidget *parent = nullptr);

    void setLevels(float micLevel, float systemLevel);
    int repaintCount() const { return m_repaints; }
    QSize sizeHint() const override { return {34, 20}; }

    // L of two levels: min(1, 3 × (louder / 100) ^ 0.33), levels above 100 counting as 100.
    static double loudness(float micLevel, float systemLevel);
    // Bar i's height as a share of the view's height at loudness l.
    static double barShare(int i, double loudness);
    // The loudness the bars show now (it follows a change within 0.08 s).
    double shownLoudness() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRepaint();

    double m_shown = 0;
    QVariantAnimation m_follow;
    int m_repaints = 0;
    QTimer m_throttle;
};
