#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

// The end button of a voice conversation: a core circle, green while the
// user may speak and blue while the assistant speaks, that swells with the
// microphone level, and two rings that pulse outward and fade half a period
// apart; a spinner in place of the stop square while connecting. The rings
// reach past the button, so they are drawn on a ring layer in the host
// widget, under the controls.
class VoicePulseButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSize = 30;
    static constexpr int kCircle = 26;
    static constexpr int kRingPeriodMs = 1100;
    static constexpr int kRingDelayMs = 550;

    explicit VoicePulseButton(QWidget *parent = nullptr);
    ~VoicePulseButton() override;

    // level on the 0 to 100 scale of the microphone meter.
    void setState(double level, bool isModelSpeaking, bool isConnecting);
    // The widget the rings are drawn on (the input bar); none draws them in the button.
    void setRingHost(QWidget *host);
    QSize sizeHint() const override { return {kSize, kSize}; }

    // f of a level: 0 at silence, 1 from about 36 on.
    static double intensity(double level);
    double coreScale() const { return m_coreScale; }
    bool isConnecting() const { return m_connecting; }
    QColor tint() const;
    // Ring k's scale and opacity at a time into the pulse (ms since it started).
    struct Ring
    {
        double scale;
        double opacity;
    };
    Ring ring(int k, qint64 elapsedMs) const;
    // Draws both rings around centre.
    void paintRings(QPainter &painter, const QPointF &centre) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tick();

    double m_level = 0;
    bool m_speaking = false;
    bool m_connecting = false;
    double m_coreScale = 1.0;
    QVariantAnimation m_core;
    QElapsedTimer m_pulse;
    QTimer m_frames;
    QPointer<QWidget> m_rings;
};
