#pragma once

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

// The row under the messages while the assistant prepares a reply: a purple
// sparkles avatar and a bubble of three dots, the enlarged dot walking one
// step every 0.3 s while the row is on screen.
class InlineLoadingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kStepMs = 300;
    static constexpr int kAvatarSize = 24;
    static constexpr int kDotSize = 6;
    static constexpr double kEnlarged = 1.3;

    explicit InlineLoadingView(QWidget *parent = nullptr);

    int dotIndex() const { return m_dotIndex; }
    // Moves the enlarged dot on: 0, 1, 2, 0, ...
    void advanceDot();
    // The scale of dot i now (1.0, or 1.3 for the enlarged dot once its step is drawn).
    double dotScale(int i) const;
    const QTimer &stepTimer() const { return *m_timer; }
    // Where the avatar and the dots bubble lie.
    QRect avatarRect() const;
    QRect dotsRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_dotIndex = 0;
    int m_previous = 0;
    double m_progress = 1.0; // of the step from the previous dot to the current one
    QTimer *m_timer;
    QVariantAnimation m_step;
};
