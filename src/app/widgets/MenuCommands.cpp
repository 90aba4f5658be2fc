/*
 * Fills the menu bar it is given with the File, Edit and Help menus. An action triggers in one of
 * three ways: it posts a notification name on the bus, calls a slot by name on the focused widget,
 * or signals its receiver directly, which is this object or the find and replace controller. They
 * all pass through add(), which records them by command, so that the window and the application
 * can look one up later to enable or disable it.
 */
#include "MenuCommands.h"

#include "editor/FindReplaceController.h"
#include "shell/NotificationBus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

MenuCommands::MenuCommands(QMenuBar *menuBar, QObject *parent) : QObject(parent), m_bus(&NotificationBus::shared())
{
    // The menus stand in the bar in the order of these calls.
    buildFileMenu(menuBar);
    buildEditMenu(menuBar);
    buildHelpMenu(menuBar);
}

QAction *MenuCommands::add(QMenu *menu, Command command, const QString &text, const QString &objectName)
{
    // The menu owns the action; m_actions keeps a plain pointer, good for as long as the menu
    // lives.
    auto *action = new QAction(text, menu);
    action->setObjectName(objectName);
    menu->addAction(action);
    // A command added twice would keep only its second action here, while the first stayed in the
    // menu out of reach of action().
    m_actions.insert(command, action);
    return action;
}

QAction *MenuCommands::addPost(QMenu *menu, Command command, const QString &text, const QString &objectName,
                               const QString &notification)
{
    QAction *action = add(menu, command, text, objectName);
    // The bus is read from m_bus at each trigger, not captured, so setNotificationBus() also
    // redirects actions built before it was called. The notification name is captured by copy, as
    // the reference ends with this call.
    connect(action, &QAction::triggered, this, [this, notification] { m_bus->post(notification); });
    return action;
}

// Editing commands act on the widget with the keyboard focus. A focused text
// field takes its own editing keys first, so these fire only where no text
// widget claims the key.
QAction *MenuCommands::addEdit(QMenu *menu, Command command, const QString &text, const QString &objectName,
                               const char *slot)
{
    QAction *action = add(menu, command, text, objectName);
    // Only the pointer to the slot's name is captured, so callers must pass text that outlives the
    // action, such as a string literal.
    connect(action, &QAction::triggered, this, [slot] {
        // Without a focused widget the command does nothing. The slot is found by name at run
        // time: a widget that has no invokable method of that name without arguments is left
        // unchanged, and the failed call's result is ignored.
        if (QWidget *focus = QApplication::focusWidget())
            QMetaObject::invokeMethod(focus, slot);
    });
    return action;
}

void MenuCommands::buildFileMenu(QMenuBar *menuBar)
{
    m_fileMenu = menuBar->addMenu(qtTrId("menu.file"));
    addPost(m_fileMenu, Command::NewNote, qtTrId("note.new"), QStringLiteral("newNote"),
            NotificationName::CreateNewNote)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    addPost(m_fileMenu, Command::NewTranscription, qtTrId("menubar.newTranscription"),
            QStringLiteral("newTranscription"), NotificationName::TriggerNewTranscription)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    m_fileMenu->addSeparator();
    addPost(m_fileMenu, Command::ImportNotes, qtTrId("menu.importNotes"), QStringLiteral("importNotes"),
            NotificationName::ImportNotes)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    addPost(m_fileMenu, Command::ImportGranola, qtTrId("menu.importGranola"), QStringLiteral("importGranola"),
            NotificationName::ImportGranola);
    m_fileMenu->addSeparator();
    QAction *settings = add(m_fileMenu, Command::Settings, qtTrId("menu.settings"), QStringLiteral("settings"));
    settings->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    settings->setMenuRole(QAction::PreferencesRole);
    // Settings and Quit are only announced here; QuilletApp connects these signals to the window
    // and to the quit sequence.
    connect(settings, &QAction::triggered, this, &MenuCommands::settingsRequested);
    m_fileMenu->addSeparator();
    QAction *quit = add(m_fileMenu, Command::Quit, qtTrId("menu.quit"), QStringLiteral("quit"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // The default context would limit the shortcut to the main window; this one lets Ctrl+Q work
    // from the application's other windows too, such as the settings.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &MenuCommands::quitRequested);
}

void MenuCommands::buildEditMenu(QMenuBar *menuBar)
{
    m_editMenu = menuBar->addMenu(qtTrId("menu.edit"));
    // setShortcuts() takes every binding the platform has for a standard key, where setShortcut()
    // would keep one; Copy, for example, can answer to both Ctrl+C and Ctrl+Insert.
    addEdit(m_editMenu, Command::Undo, qtTrId("menu.undo"), QStringLiteral("undo"), "undo")
        ->setShortcuts(QKeySequence::Undo);
    addEdit(m_editMenu, Command::Redo, qtTrId("menu.redo"), QStringLiteral("redo"), "redo")
        ->setShortcuts(QKeySequence::Redo);
    m_editMenu->addSeparator();
    addEdit(m_editMenu, Command::Cut, qtTrId("menu.cut"), QStringLiteral("cut"), "cut")
        ->setShortcuts(QKeySequence::Cut);
    addEdit(m_editMenu, Command::Copy, qtTrId("menu.copy"), QStringLiteral("copy"), "copy")
        ->setShortcuts(QKeySequence::Copy);
    addEdit(m_editMenu, Command::Paste, qtTrId("menu.paste"), QStringLiteral("paste"), "paste")
        ->setShortcuts(QKeySequence::Paste);
    addEdit(m_editMenu, Command::SelectAll, qtTrId("menu.selectAll"), QStringLiteral("selectAll"), "selectAll")
        ->setShortcuts(QKeySequence::SelectAll);
    m_editMenu->addSeparator();

    FindReplaceController &findReplace = FindReplaceController::shared();
    QAction *find = add(m_editMenu, Command::FindReplace, qtTrId("findReplace.menu"), QStringLiteral("findReplace"));
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+F")));
    // The signal below reports only later changes, so the state at this moment has to be read
    // once.
    find->setEnabled(findReplace.hasActiveEditor());
    // The action is the connection's context: the shared controller may outlive it, and the
    // connection ends when the action is destroyed.
    connect(&findReplace, &FindReplaceController::hasActiveEditorChanged, find,
            [find, &findReplace] { find->setEnabled(findReplace.hasActiveEditor()); });
    connect(find, &QAction::triggered, &findReplace, &FindReplaceController::showPanel);
}

void MenuCommands::buildHelpMenu(QMenuBar *menuBar)
{
    m_helpMenu = menuBar->addMenu(qtTrId("menu.help"));
    // QuilletApp enables or disables this action and the update check each time the menu is about
    // to show, depending on what is configured.
    connect(add(m_helpMenu, Command::Support, qtTrId("support.menu.title"), QStringLiteral("support")),
            &QAction::triggered, this, &MenuCommands::supportRequested);
    m_helpMenu->addSeparator();
    connect(add(m_helpMenu, Command::CheckForUpdates, qtTrId("update.menu.check"), QStringLiteral("checkForUpdates")),
            &QAction::triggered, this, &MenuCommands::updateCheckRequested);
    QAction *about = add(m_helpMenu, Command::About, qtTrId("about.menu.title"), QStringLiteral("about"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MenuCommands::aboutRequested);
}
