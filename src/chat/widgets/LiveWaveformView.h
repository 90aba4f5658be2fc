#pragma once

#include <QTimer>
#include <QWidget>

// The level bars of a running recording: the microphone on the left, the
// computer's sound on the right. Levels may arrive far more often than the
// eye needs; the view repaints at most 30 times a second.
class LiveWaveformView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumRepaintMs = 1000 / 30;

    explicit LiveWaveformView(QWidget *parent = nullptr);

    void setLevels(float micLevel, float systemLevel);
    int repaintCount() const { return m_repaints; }
    QSize sizeHint() const override { return {34, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_mic = 0;
    float m_system = 0;
    int m_repaints = 0;
    QTimer m_throttle;
};
