#pragma once

#include <QWidget>

class AudioLevelIndicator;
class MenuBarController;
class QLabel;
class QPushButton;

// The band at the top of the panel while a recording runs: a red dot, the
// waveform, "Recording" over the tail of the live transcript, the input
// level and the stop button. Once stopped, while the last words are being
// recognised, it says so in place of "Recording" and has no stop button.
class RecordingBanner : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingBanner(MenuBarController *controller, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *excerptLabel() const { return m_excerpt; }
    AudioLevelIndicator *levelIndicator() const { return m_level; }
    QPushButton *stopButton() const { return m_stop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateExcerpt();
    void updateFinishing();

    MenuBarController *m_controller;
    QLabel *m_title;
    QLabel *m_excerpt;
    AudioLevelIndicator *m_level;
    QPushButton *m_stop;
};
