/*
 * Turns a left-button drag into vertical distances for the panel state and draws a short bar,
 * stronger during a drag. Just the press position is kept here; whether a drag is running is asked
 * of the state.
 */
#include "ResizeHandle.h"

#include "chat/AssistantPanelState.h"
#include "platform/style/NamedColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

ResizeHandle::ResizeHandle(AssistantPanelState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("resizeHandle"));
    setFixedHeight(12);
    setCursor(Qt::SizeVerCursor);
    connect(state, &AssistantPanelState::draggingChanged, this, qOverload<>(&QWidget::update));
}

void ResizeHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = NamedColors::color(NamedColor::SecondaryLabel);
    colour.setAlphaF(m_state->isDragging() ? 0.5F : 0.25F);
    QPainterPath bar;
    bar.addRoundedRect(QRectF((width() - 36) / 2.0, (height() - 4) / 2.0, 36, 4), 2, 2);
    painter.fillPath(bar, colour);
}

void ResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressY = event->globalPosition().y();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressY)
        return;
    // Measured from the press, not from the last move, and in global coordinates, because the
    // handle can move along with the panel it resizes.
    const double translation = event->globalPosition().y() - *m_pressY;
    // The threshold holds only until the drag begins; after that, small distances count too, so
    // the panel can return to its starting height.
    if (!m_state->isDragging() && std::abs(translation) < kMinimumDragDistance)
        return;
    m_state->dragResizeHandle(translation);
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent *)
{
    m_pressY.reset();
    m_state->endResizeDrag();
}
