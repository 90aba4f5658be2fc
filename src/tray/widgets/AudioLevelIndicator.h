#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// Five bars that show the input level (0 to 100): bar i is lit above
// 20 × i, green for the first three, orange for the fourth, red for the
// fifth, and taller from left to right; unlit bars are short and grey.
// A change of level repaints this widget alone.
class AudioLevelIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBarCount = 5;
    static constexpr qreal kBarWidth = 4;
    static constexpr qreal kBarSpacing = 2;
    static constexpr qreal kCornerRadius = 1;

    struct Bar
    {
        bool lit;
        QRectF rect;
        QColor color;
    };

    explicit AudioLevelIndicator(QWidget *parent = nullptr);

    float level() const { return m_level; }
    void setLevel(float level);

    // The bars for a level, centred in an area of the given size.
    static QList<Bar> bars(float level, const QSizeF &size);

    QSize sizeHint() const override { return QSize(40, 20); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_level = 0.0f;
};
