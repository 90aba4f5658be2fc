#pragma once

#include <QAbstractButton>

// A row of the quick panel that the pointer lights up: a faint rounded
// background in the label colour while hovered, the whole rectangle
// clickable. Subclasses lay their content out in layout().
class HoverRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 6;

    explicit HoverRow(qreal hoverOpacity = 0.05, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_hoverOpacity;
    bool m_hovered = false;
};
