#pragma once

#include "KeyTyping.h"
#include "app/widgets/DetailColumnView.h"
#include "app/widgets/MainView.h"
#include "app/widgets/MainWindow.h"
#include "note/widgets/NoteDetailView.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QTest>

class Note;

// Typing into the main window's notes as a user would: each key goes to
// whatever holds the keyboard at that moment, so a box or a button that took
// it would get the keys instead of the note.
class WindowTyping
{
public:
    WindowTyping(MainWindow *window, AppState *state) : m_window(window), m_state(state) {}

    // Opens note in the window with the keyboard in its editor, at the end of
    // its text; null when that does not happen.
    QWidget *openForTyping(Note *note)
    {
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window, TestWaits::untilDoneMs()))
            return nullptr;
        m_state->selectNote(note);
        DetailColumnView *column = m_window->mainView()->detailColumn();
        if (!TestWaits::until([column] { return column->editorView() && column->editorView()->isVisible(); }))
            return nullptr;
        QWidget *editor = column->editorView();
        editor->setFocus();
        if (!TestWaits::until([editor] { return QApplication::focusWidget() == editor; }))
            return nullptr;
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        return editor;
    }
    // "\n" is Return.
    void type(const QString &keys) { typeWhereTheKeyboardIs(m_window, keys); }
    void press(Qt::Key key) { QTest::keyClick(keyboardTarget(), key); }
    QWidget *keyboardTarget() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus : m_window;
    }
    // What the open note's editor holds, written into the note.
    void writeBackTheEditor()
    {
        if (auto *screen = qobject_cast<NoteDetailView *>(m_window->mainView()->detailColumn()->contentView()))
            screen->flush();
    }

private:
    MainWindow *m_window;
    AppState *m_state;
};
