#pragma once

#include <QWidget>

// Two small live meters side by side: the microphone and the computer's
// sound, each 0 to 100.
class LevelBars : public QWidget
{
    Q_OBJECT

public:
    explicit LevelBars(QWidget *parent = nullptr);

    void setLevels(float microphone, float system);
    QSize sizeHint() const override { return {34, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_microphone = 0;
    float m_system = 0;
};
