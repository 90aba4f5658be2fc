#pragma once

#include "app/MainWindowController.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class BottomBlurGradient;
class Note;
class QStackedWidget;
class InlineChatBar;
class QHBoxLayout;

// The detail column, and the maximised note: the note screen of the current
// note, or the dashboard, or the empty state; below it the assistant panel,
// docked on the translucent strip (the one panel moves to the column that
// shows the note). The panel takes its own height from the column and covers
// nothing of the content.
// Another note always gets a fresh note screen; the work the old one started
// (imports, titles, minutes) runs on in the controller's NoteWorkRegistry.
// Maximising and restoring hand the one screen of the note from column to
// column, so its caret, its place and its undo steps stay.
class DetailColumnView : public QWidget
{
    Q_OBJECT

public:
    explicit DetailColumnView(MainWindowController *controller, QWidget *parent = nullptr);

    // Shows content; note is the current note (none for the dashboard and
    // the empty state).
    void showContent(MainWindowController::DetailContent content, Note *note);
    // Drops the note screen, so that a hidden column keeps no second
    // screen of a note shown elsewhere. The screen is deleted once the
    // current call has returned.
    void clear();
    // Takes the screen of the note out of this column for another one to
    // adopt; none when this column shows no screen of that note.
    QWidget *takeNoteScreen(const QUuid &noteId);
    // Shows a screen taken from another column (dropping its own) as the
    // screen of the note.
    void adoptNoteScreen(QWidget *screen, const QUuid &noteId);

    // The view on show: the note screen ("noteScreen"), the dashboard
    // ("dashboard") or the empty state ("emptyState"); none after clear().
    QWidget *contentView() const;
    QWidget *assistantPanel() const;
    // Docks the assistant panel here, taking it from where it was.
    void adoptAssistantPanel(InlineChatBar *panel);
    // The editor of the note screen on show, if any.
    QWidget *editorView() const;
    // The id of the note whose screen is shown, null when none.
    QUuid shownNoteId() const { return m_noteId; }
    // The area at the foot of the column that holds the docked panel.
    QWidget *dockArea() const { return m_dockArea; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *noteScreen(Note *note);
    void retire(QWidget *screen);
    QWidget *dashboard();
    QWidget *emptyState();
    void setAssistantNote(Note *note);

    MainWindowController *m_controller;
    QStackedWidget *m_content;
    QWidget *m_dockArea;
    BottomBlurGradient *m_blur;
    QHBoxLayout *m_dock;
    QPointer<InlineChatBar> m_assistantPanel;
    QPointer<Note> m_note;
    QPointer<QWidget> m_noteScreen;
    QPointer<QWidget> m_dashboard;
    QPointer<QWidget> m_emptyState;
    QUuid m_noteId;
};
