#pragma once

#include <QHash>
#include <QObject>

class NotificationBus;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The menu bar of the main window and its commands. Each command has exactly
// one action and each shortcut belongs to exactly one action (two actions
// with the same shortcut would make both ambiguous, and neither would fire).
//
// File: New Note (Ctrl+N, posts "CreateNewNote"), New Transcription (Ctrl+R,
//   posts "TriggerNewTranscription"), Import Notes (Ctrl+Shift+I, posts
//   "ImportNotes"), Import from Granola (posts "ImportGranola"), Settings
//   (Ctrl+,), Quit (Ctrl+Q).
// Edit: Undo, Redo, Cut, Copy, Paste, Select All on the focused text, and
//   Find and Replace (Ctrl+Alt+F), enabled while an editor is active.
// Help: Support, Check for Updates, About Quillet.
class MenuCommands : public QObject
{
    Q_OBJECT

public:
    enum class Command {
        NewNote,
        NewTranscription,
        ImportNotes,
        ImportGranola,
        Settings,
        Quit,
        Undo,
        Redo,
        Cut,
        Copy,
        Paste,
        SelectAll,
        FindReplace,
        Support,
        CheckForUpdates,
        About,
    };
    Q_ENUM(Command)

    MenuCommands(QMenuBar *menuBar, QObject *parent = nullptr);

    // Posts on this bus instead of the shared one.
    void setNotificationBus(NotificationBus *bus) { m_bus = bus; }

    QAction *action(Command command) const { return m_actions.value(command); }
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }

Q_SIGNALS:
    void settingsRequested();
    void quitRequested();
    void supportRequested();
    void updateCheckRequested();
    void aboutRequested();

private:
    QAction *add(QMenu *menu, Command command, const QString &text, const QString &objectName);
    QAction *addPost(QMenu *menu, Command command, const QString &text, const QString &objectName,
                     const QString &notification);
    QAction *addEdit(QMenu *menu, Command command, const QString &text, const QString &objectName, const char *slot);
    void buildFileMenu(QMenuBar *menuBar);
    void buildEditMenu(QMenuBar *menuBar);
    void buildHelpMenu(QMenuBar *menuBar);

    NotificationBus *m_bus;
    QHash<Command, QAction *> m_actions;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
};
