#pragma once

#include <QWidget>

class AssistantPanelState;

// The strip at the top of the open assistant panel: dragging it up grows the
// panel, down shrinks it, within the panel's limits.
class ResizeHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumDragDistance = 2;

    explicit ResizeHandle(AssistantPanelState *state, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AssistantPanelState *m_state;
    std::optional<double> m_pressY;
};
