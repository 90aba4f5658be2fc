#pragma once

#include <QAbstractButton>
#include <QColor>

// The round check button of a pending task: a circle outline in the task's
// urgency colour, with a check mark inside while the pointer is over it.
class TaskCheckButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TaskCheckButton(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QSize sizeHint() const override { return QSize(14, 14); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_color;
};
