#pragma once

#include <QPointF>
#include <QWidget>

// The separator between the sidebar's folder list and its events list: a
// hairline over a half-transparent bar with a small handle. Dragging it (once
// the pointer has travelled 10 points) reports each step's travel; the handle
// darkens while dragging. The pointer shows the up-down resize shape over it.
class SidebarSplitHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 13;
    static constexpr qreal kMinimumDragDistance = 10;

    explicit SidebarSplitHandle(QWidget *parent = nullptr);

    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override { return {100, kHeight}; }

Q_SIGNALS:
    // The pointer is dy points below where the drag started, in the handle's
    // own coordinates (which move with the handle).
    void dragged(qreal dy);
    void draggingChanged(bool dragging);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setDragging(bool dragging);

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_start;
};

// The soft shadow the separator casts over the bottom of the folder list:
// 12 points of black fading from 6 % at the bottom to clear at the top.
// Lets the pointer through.
class SidebarSplitShadow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 12;

    explicit SidebarSplitShadow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
