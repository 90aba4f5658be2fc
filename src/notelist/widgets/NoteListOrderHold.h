#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class NoteListModel;
class QMenu;
class QWidget;

// Keeps the note list's rows where they are while the pointer is over them
// or a row's menu is open, so that a click lands on the note it was aimed
// at even when an autosave would move that note to the top. The order the
// list should have is applied when the pointer leaves, or once the pointer
// has not moved for a second. Main thread only.
class NoteListOrderHold : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStillMs = 1000;

    // area is the rows' viewport.
    NoteListOrderHold(NoteListModel *model, QWidget *area, QObject *parent = nullptr);

    // Holds the order while menu is open (a row's context or move menu).
    void holdWhileOpen(QMenu *menu);
    bool isMenuOpen() const { return !m_menu.isNull() && m_menuOpen; }
    // The second of stillness is being timed: when it runs out, a held order is applied (unless a menu is open).
    bool isTimingStillness() const { return m_still.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerEntered();
    void pointerMoved();
    void pointerLeft();
    void menuClosed();
    void stillForAWhile();
    bool pointerIsOver() const;

    NoteListModel *m_model;
    QWidget *m_area;
    QPointer<QMenu> m_menu;
    bool m_menuOpen = false;
    bool m_pointerOver = false;
    QTimer m_still;
};
