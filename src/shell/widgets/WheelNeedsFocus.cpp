#include "WheelNeedsFocus.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

bool turnsWithTheWheel(const QObject *object)
{
    // A scroll bar is the page's own, and always takes the wheel.
    return (qobject_cast<const QAbstractSlider *>(object) && !qobject_cast<const QScrollBar *>(object))
        || qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object);
}

// The page a control scrolls with: the nearest scroll area around it.
QAbstractScrollArea *pageOf(QWidget *control)
{
    for (QWidget *widget = control->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget); area && area->viewport()->isAncestorOf(control))
            return area;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

void WheelNeedsFocus::apply(QWidget *root)
{
    if (root->findChild<WheelNeedsFocus *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new WheelNeedsFocus(root);
}

WheelNeedsFocus::WheelNeedsFocus(QWidget *root) : QObject(root)
{
    root->installEventFilter(this);
    for (QWidget *widget : root->findChildren<QWidget *>())
        guard(widget);
}

void WheelNeedsFocus::guard(QWidget *widget)
{
    // Every widget below root is watched for the children it gains later.
    widget->installEventFilter(this);
    // Not Qt::WheelFocus, which a combo box has: the wheel itself would choose the control.
    if (turnsWithTheWheel(widget))
        widget->setFocusPolicy(Qt::StrongFocus);
}

bool WheelNeedsFocus::eventFilter(QObject *watched, QEvent *event)
{
    // A widget added later is whole once it is polished, before it first shows.
    if (event->type() == QEvent::ChildPolished) {
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(child);
            guard(widget);
            for (QWidget *below : widget->findChildren<QWidget *>())
                guard(below);
        }
        return false;
    }
    if (event->type() != QEvent::Wheel || !turnsWithTheWheel(watched))
        return false;
    auto *control = static_cast<QWidget *>(watched);
    if (control->hasFocus())
        return false;
    // The page scrolls instead; on no page, the control leaves the wheel to what holds it.
    auto *wheel = static_cast<QWheelEvent *>(event);
    QAbstractScrollArea *page = pageOf(control);
    if (!page) {
        wheel->ignore();
        return true;
    }
    QWidget *viewport = page->viewport();
    const QPointF at = control->mapTo(viewport, wheel->position());
    QWheelEvent scroll(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted());
    QCoreApplication::sendEvent(viewport, &scroll);
    wheel->accept();
    return true;
}
