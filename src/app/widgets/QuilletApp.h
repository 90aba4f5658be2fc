#pragma once

#include "SettingsWindow.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class AppDelegate;
class AppMenuBarWindows;
class AppState;
class BackupJobs;
class MainWindow;
class MainWindowController;
class MenuBarController;
class ModelContainer;
class SaveFailureMonitor;
class SaveFailurePrompts;
class TrayIcon;
class UpdateNotice;

// The application: its main window ("main", 1200 by 800) with the menu
// commands, the settings window, the handling of URLs given on the command
// line, and what happens each time the main window's content is shown. The
// application keeps running when its windows are closed, until Quit.
class QuilletApp : public QObject
{
    Q_OBJECT

public:
    QuilletApp(ModelContainer *container, AppState *appState, QObject *parent = nullptr);
    ~QuilletApp() override;

    MainWindowController *mainWindowController() const { return m_controller; }
    MainWindow *mainWindow() const { return m_mainWindow; }
    // The start's removal of attachment copies no stored attachment names, begun at the first paint.
    QFuture<std::optional<int>> attachmentFileSweep() const { return m_attachmentFileSweep; }
    SettingsWindow *settingsWindow() const { return m_settingsWindow; }
    // The backups and exports the settings start; they outlive the settings window.
    BackupJobs *backupJobs() const { return m_backupJobs; }
    SaveFailurePrompts *saveFailurePrompts() const { return m_saveFailurePrompts; }
    UpdateNotice *updateNotice() const { return m_updateNotice; }
    // The quick panel's state and actions, from the main window's first
    // showing on; the tray icon only where the desktop has a tray.
    MenuBarController *menuBarController() const { return m_menuBar; }
    // The launch, the settings requests and the end of the session.
    AppDelegate *appDelegate() const { return m_delegate; }
    TrayIcon *trayIcon() const { return m_trayIcon; }

    // Runs the app delegate's launch (analytics, notifications, the news feed,
    // the permission check, the meeting detector, the update checks; its
    // queued part after the main window's first paint), shows the main window
    // and handles the URLs among the arguments.
    void start(const QStringList &arguments);
    // Arguments handed over by a second launch: the main window comes
    // forward and URLs among them are handled.
    void handleArguments(const QStringList &arguments);

    // Opens the settings window (a new one starts on its first tab).
    void showSettingsWindow();
    // Brings the main window forward, then opens the settings, then runs then.
    void openSettings(std::function<void()> then = {});
    void openSupportPage();
    // The menu's Quit: a running recording is stopped and its transcript kept
    // in its note, then quit().
    void requestQuit();
    // The same quit for the end of the desktop session or a signal to end
    // (SIGTERM, SIGINT, SIGHUP): nothing asks anything that would hold a
    // log-out, and a question already shown is closed. What cannot be saved
    // then is lost, and logged.
    void quitUnattended();
    // Ends the application once the open note's edits are saved, or the user
    // chose to lose what cannot be saved; the hooks on aboutToQuit (autosave,
    // analytics) run.
    void quit();
    // The session manager asks for the user's data before a log-out that may
    // still be cancelled: the open note's edits are written and saved, without
    // a question; a recording goes on.
    void commitSessionData();

protected:
    // Our own request to quit lets the main window close instead of hiding;
    // one from elsewhere (the session manager's end on X11) runs
    // quitUnattended() first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How long the launch's queued work waits for the main window's first paint at most.
    static constexpr int kLaunchWorkWaitMs = 2000;

    void prepareConversationDetector();
    void connectMenuCommands();
    void mainWindowAppeared();
    void startCalendarSync();
    void storeGoogleSignIns();
    void tellPutOffRebuild();
    void setupMenuBar();
    void writeOpenEdits();

    ModelContainer *m_container;
    AppState *m_appState;
    MainWindowController *m_controller;
    MainWindow *m_mainWindow;
    QFuture<std::optional<int>> m_attachmentFileSweep;
    UpdateNotice *m_updateNotice;
    SaveFailureMonitor *m_saveFailureMonitor;
    SaveFailurePrompts *m_saveFailurePrompts;
    BackupJobs *m_backupJobs;
    QPointer<SettingsWindow> m_settingsWindow;
    std::unique_ptr<AppMenuBarWindows> m_menuBarWindows;
    MenuBarController *m_menuBar = nullptr;
    TrayIcon *m_trayIcon = nullptr;
    AppDelegate *m_delegate = nullptr;
    // A quit runs (it may wait on the question about unsaved changes).
    bool m_quitUnderWay = false;
    // The application's event loop is being asked to end by quit().
    bool m_ending = false;
    // A quit ran, or is running, or the session ends without the user.
    bool m_quitRequested = false;
    bool m_unattended = false;
};
