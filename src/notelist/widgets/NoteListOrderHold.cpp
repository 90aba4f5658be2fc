/*
 * Turns pointer and menu events into holding and releasing the model's order. Either the pointer
 * over the area or an open menu keeps the hold, and it is released only when both are gone. The
 * timer does not end the hold: it lets a waiting order through once while the hold goes on.
 */
#include "NoteListOrderHold.h"

#include "notelist/NoteListModel.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QWidget>

NoteListOrderHold::NoteListOrderHold(NoteListModel *model, QWidget *area, QObject *parent)
    : QObject(parent), m_model(model), m_area(area)
{
    m_still.setSingleShot(true);
    m_still.setInterval(kStillMs);
    connect(&m_still, &QTimer::timeout, this, &NoteListOrderHold::stillForAWhile);
    // A change held back while the pointer rests is applied a second later,
    // unless the pointer moves meanwhile.
    connect(model, &NoteListModel::orderHeldBack, this, [this] {
        // A timer already running is left alone, so that frequent changes cannot keep putting the
        // second off.
        if (!m_still.isActive())
            m_still.start();
    });
    area->setMouseTracking(true);
    area->installEventFilter(this);
}

void NoteListOrderHold::holdWhileOpen(QMenu *menu)
{
    if (!menu)
        return;
    m_menu = menu;
    m_menuOpen = true;
    m_model->setOrderHeld(true);
    // A menu that a newer one has replaced no longer counts when it hides.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        if (m_menu == menu)
            menuClosed();
    });
    // Covers a menu deleted without hiding: m_menu is already null by then, unless a newer menu
    // has taken its place.
    connect(menu, &QObject::destroyed, this, [this] {
        if (m_menuOpen && !m_menu)
            menuClosed();
    });
}

bool NoteListOrderHold::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter: pointerEntered(); break;
        case QEvent::MouseMove:
        case QEvent::HoverMove: pointerMoved(); break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::Hide: pointerLeft(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void NoteListOrderHold::pointerEntered()
{
    m_pointerOver = true;
    m_model->setOrderHeld(true);
    m_still.start();
}

void NoteListOrderHold::pointerMoved()
{
    if (!m_pointerOver)
        pointerEntered();
    else
        m_still.start();
}

void NoteListOrderHold::pointerLeft()
{
    // Leave, HoverLeave and Hide can all report one departure; only the first acts.
    if (!m_pointerOver)
        return;
    m_pointerOver = false;
    m_still.stop();
    if (!m_menuOpen)
        m_model->setOrderHeld(false);
}

void NoteListOrderHold::menuClosed()
{
    m_menuOpen = false;
    m_menu = nullptr;
    // The pointer may have moved anywhere while the menu was open, so its place is looked up
    // afresh instead of relying on earlier events.
    m_pointerOver = pointerIsOver();
    if (m_pointerOver)
        m_still.start();
    else
        m_model->setOrderHeld(false);
}

void NoteListOrderHold::stillForAWhile()
{
    if (!m_menuOpen)
        m_model->applyHeldOrder();
}

bool NoteListOrderHold::pointerIsOver() const
{
    return m_area->isVisible() && m_area->rect().contains(m_area->mapFromGlobal(QCursor::pos()));
}
