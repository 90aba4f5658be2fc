#pragma once

#include "dashboard/WidgetType.h"

#include <QPoint>
#include <QWidget>

class DashboardCard;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QToolButton;

// One widget in the dashboard's grid: the card, a hide button in its
// top-right corner while the pointer is over it, and the drag-and-drop that
// reorders the grid. A drag carries the kind's raw value as plain text.
class WidgetContainer : public QWidget
{
    Q_OBJECT

public:
    WidgetContainer(WidgetType type, DashboardCard *card, QWidget *parent = nullptr);

    WidgetType type() const { return m_type; }
    DashboardCard *card() const { return m_card; }
    QToolButton *hideButton() const { return m_hide; }
    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void hideRequested(WidgetType type);
    // A drag of this widget starts, passes over another one, is dropped.
    void dragStarted(WidgetType type);
    void draggedOver(WidgetType target);
    void dropped();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setHovered(bool hovered);

    WidgetType m_type;
    DashboardCard *m_card;
    QToolButton *m_hide;
    QGraphicsOpacityEffect *m_hideOpacity;
    QPropertyAnimation *m_hideFade;
    bool m_hovered = false;
    QPoint m_pressPoint;
    bool m_pressed = false;
};
