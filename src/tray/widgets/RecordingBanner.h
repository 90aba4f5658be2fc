#pragma once

#include <QWidget>

class AudioLevelIndicator;
class MenuBarController;
class QLabel;
class QPushButton;

// The band at the top of the panel while a recording runs: a red dot, the
// waveform, "Recording" over the tail of the live transcript, the input
// level and the stop button.
class RecordingBanner : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingBanner(MenuBarController *controller, QWidget *parent = nullptr);

    QLabel *excerptLabel() const { return m_excerpt; }
    AudioLevelIndicator *levelIndicator() const { return m_level; }
    QPushButton *stopButton() const { return m_stop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateExcerpt();

    MenuBarController *m_controller;
    QLabel *m_excerpt;
    AudioLevelIndicator *m_level;
    QPushButton *m_stop;
};
