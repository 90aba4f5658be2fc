#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A press outside one of the editor's popups (the priority menu, the date
// popover) closes it, and still reaches what the pointer was on: the search
// field takes the keyboard, a button is pressed. Qt's popups swallow that
// press on X11 (and wherever the popup holds no pointer grab), which left
// the keyboard in the note for keys meant elsewhere. A press on the editor
// itself only closes the popup (on a pill it would open the popup again).
// The press reaches its target on the next turn, once the popup is gone:
// alone while the button is still down (the real release follows), else
// with its release.
class PopupClickReplay : public QObject
{
    Q_OBJECT

public:
    // Watches popup until it is destroyed.
    static void install(QWidget *popup, QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PopupClickReplay(QWidget *popup, QWidget *editor);

    QPointer<QWidget> m_editor;
};
