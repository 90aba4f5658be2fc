#pragma once

#include <QWidget>

// A ring: a faint track and a green arc from the top, clockwise, for a
// fraction (0 empty, 1 full; not clamped above 1).
class CircularProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit CircularProgressView(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);

    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
};
