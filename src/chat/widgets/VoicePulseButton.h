#pragma once

#include <QAbstractButton>
#include <QTimer>

// The end button of a voice conversation: a green circle that pulses with
// the microphone level, blue while the assistant speaks, and breathes
// slowly while the conversation is still connecting.
class VoicePulseButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit VoicePulseButton(QWidget *parent = nullptr);

    void setState(double level, bool isModelSpeaking, bool isConnecting);
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_level = 0;
    bool m_speaking = false;
    bool m_connecting = false;
    int m_phase = 0;
    QTimer m_breath;
};
