/*
 * Draws the strip between two stacked lists and turns mouse travel over it into signals; it never
 * moves itself. A left press records the starting point, moves report the vertical distance from
 * that point once the drag has begun, and the release ends it. The start is not updated between
 * moves, so a listener is expected to move the handle in answer to each report, which brings the
 * pointer back near the start in the handle's coordinates. The second widget only paints a
 * gradient.
 */
#include "SidebarSplitHandle.h"

#include "SidebarStyle.h"
#include "platform/style/NamedColors.h"

#include <QLineF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kLineHeight = 1;
constexpr QSizeF kGripSize(36, 4);
constexpr qreal kGripRadius = 2;

} // namespace

SidebarSplitHandle::SidebarSplitHandle(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setCursor(Qt::SizeVerCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarSplitHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, width(), kLineHeight), NamedColors::color(NamedColor::Separator));
    const QRect bar(0, kLineHeight, width(), height() - kLineHeight);
    painter.fillRect(bar, SidebarStyle::withOpacity(NamedColors::color(NamedColor::WindowBackground), 0.5));
    // The bar is 12 high and starts at y 1, so the 4-high grip covers y 5 to 9. QRect::center()
    // rounds down to a whole pixel, hence the added half.
    const QRectF grip(
        QPointF(bar.center().x() + 0.5 - kGripSize.width() / 2, bar.top() + (bar.height() - kGripSize.height()) / 2),
        kGripSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SidebarStyle::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), m_dragging ? 0.6 : 0.3));
    painter.drawRoundedRect(grip, kGripRadius, kGripRadius);
}

void SidebarSplitHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_start = event->position();
    event->accept();
}

void SidebarSplitHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF location = event->position();
    // The threshold only guards the start of a drag; afterwards even a pointer back at the start
    // is reported. Distance counts in both directions, so 10 points sideways start a drag with dy
    // 0.
    if (!m_dragging && QLineF(m_start, location).length() < kMinimumDragDistance)
        return;
    setDragging(true);
    Q_EMIT dragged(location.y() - m_start.y());
}

void SidebarSplitHandle::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves a running drag alone.
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        setDragging(false);
    }
    QWidget::mouseReleaseEvent(event);
}

void SidebarSplitHandle::setDragging(bool dragging)
{
    // Each move of a drag calls this, so the check keeps the signal and the repaint to real
    // changes. A click that never became a drag therefore emits nothing.
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    update();
    Q_EMIT draggingChanged(dragging);
}

SidebarSplitShadow::SidebarSplitShadow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
}

void SidebarSplitShadow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient runs upwards: stop 0 is the bottom edge. The alphas round to 15, 8, 3 and 0 of
    // 255.
    QLinearGradient gradient(0, height(), 0, 0);
    gradient.setColorAt(0.0, QColor(0, 0, 0, qRound(255 * 0.06)));
    gradient.setColorAt(1.0 / 3, QColor(0, 0, 0, qRound(255 * 0.03)));
    gradient.setColorAt(2.0 / 3, QColor(0, 0, 0, qRound(255 * 0.01)));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(rect(), gradient);
}
