#pragma once

#include <QWidget>

class MainWindowController;
class QLabel;
class QPushButton;

// The detail column when no note is shown and the sidebar is not on home:
// a note symbol, an invitation to pick or create a note, and a button that
// creates one in the folder selected in the sidebar. The button has no
// shortcut of its own: Ctrl+N of the File menu does the same.
class EmptyStateView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyStateView(MainWindowController *controller, QWidget *parent = nullptr);

    QPushButton *newNoteButton() const { return m_button; }

private:
    void applyColors();

    MainWindowController *m_controller;
    QLabel *m_symbol;
    QLabel *m_message;
    QPushButton *m_button;
};
