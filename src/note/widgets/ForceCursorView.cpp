/*
 * Mouse moves seen by an application-wide event filter are tested against the layer's rectangle,
 * and the result pushes or pops one entry on the application's override cursor stack, with
 * m_holding keeping the two paired.
 */
#include "ForceCursorView.h"

#include <QApplication>
#include <QMouseEvent>

ForceCursorView::ForceCursorView(const QCursor &cursor, QWidget *parent) : QWidget(parent), m_cursor(cursor)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    qApp->installEventFilter(this);
}

ForceCursorView::~ForceCursorView()
{
    // The override cursor belongs to the application and would outlive the layer.
    release();
}

void ForceCursorView::setForcedCursor(const QCursor &cursor)
{
    m_cursor = cursor;
    // When nothing is held, the new cursor waits in m_cursor for the next hold().
    if (m_holding)
        QApplication::changeOverrideCursor(cursor);
}

bool ForceCursorView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType())
        follow(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    return QWidget::eventFilter(watched, event);
}

void ForceCursorView::follow(const QPoint &globalPosition)
{
    const bool inside = isVisible() && rect().contains(mapFromGlobal(globalPosition));
    if (inside)
        hold();
    else
        release();
}

void ForceCursorView::hideEvent(QHideEvent *event)
{
    release();
    QWidget::hideEvent(event);
}

void ForceCursorView::hold()
{
    // Each move inside comes here; pushing again would leave cursors behind after release().
    if (m_holding)
        return;
    m_holding = true;
    QApplication::setOverrideCursor(m_cursor);
}

void ForceCursorView::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    QApplication::restoreOverrideCursor();
}

void hoverCursor(QWidget *widget, const QCursor &cursor)
{
    widget->setCursor(cursor);
}
