#pragma once

#include <QAbstractButton>
#include <QColor>

class QHBoxLayout;

// A whole row that is one button: whatever the row's layout holds (symbols,
// texts) belongs to it, on a rounded fill. The pointing hand shows over it.
class DashboardRowButton : public QAbstractButton
{
    Q_OBJECT

public:
    DashboardRowButton(const QColor &fill, int radius, QWidget *parent = nullptr);

    QHBoxLayout *rowLayout() const { return m_layout; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QColor m_fill;
    int m_radius;
};
