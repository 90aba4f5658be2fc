#include "QuilletApp.h"

#include "AboutPanel.h"
#include "Alert.h"
#include "AppMenuBarWindows.h"
#include "DesktopLaunch.h"
#include "MainView.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "SaveFailurePrompts.h"
#include "SettingsWindow.h"
#include "StoreRebuildNotice.h"
#include "UpdateNotice.h"
#include "WindowActivator.h"
#include "ai/GeminiService.h"
#include "app/AppDelegate.h"
#include "app/AppUpdater.h"
#include "app/MainWindowController.h"
#include "app/SaveFailureMonitor.h"
#include "app/SupportPage.h"
#include "app/UrlHandler.h"
#include "attachments/AttachmentFileSweep.h"
#include "attachments/AttachmentIndexSweep.h"
#include "attachments/LocalAttachmentIndex.h"
#include "attachments/YouTubeService.h"
#include "attachments/YouTubeVideoLookup.h"
#include "editor/MainQueue.h"
#include "google/CalendarSyncManager.h"
#include "google/GoogleAccountRecorder.h"
#include "google/GoogleAuthService.h"
#include "google/GoogleSignInRecord.h"
#include "google/widgets/MeetingNotificationBanner.h"
#include "model/AppSettings.h"
#include "note/NoteEditedText.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/store/ModelContainer.h"
#include "settings/BackupJobs.h"
#include "shell/DeviceIdentifier.h"
#include "shell/NotificationBus.h"
#include "shell/NotificationFeed.h"
#include "shell/NotificationService.h"
#include "shell/widgets/ClickFocusGuard.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptionService.h"
#include "transcription/widgets/NotificationBanner.h"
#include "transcription/widgets/SystemAudioPermissionAlert.h"
#include "tray/MenuBarController.h"
#include "tray/widgets/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

namespace {

// The notices the application raises by itself go above the main view's columns.
NoticeStrip::Place noticePlace(MainWindow *window)
{
    return [view = window->mainView()](QWidget *notice) { view->addNotice(notice); };
}

} // namespace

QuilletApp::QuilletApp(ModelContainer *container, AppState *appState, QObject *parent)
    : QObject(parent), m_container(container), m_appState(appState),
      m_controller(new MainWindowController(container->mainContext(), appState, this)),
      m_mainWindow(new MainWindow(m_controller)),
      m_updateNotice(new UpdateNotice(&AppUpdater::shared(), m_mainWindow, noticePlace(m_mainWindow), this)),
      m_saveFailureMonitor(new SaveFailureMonitor(container->mainContext(), this)),
      m_saveFailurePrompts(new SaveFailurePrompts(m_saveFailureMonitor, m_mainWindow, noticePlace(m_mainWindow), this)),
      // Also clears what restores cut short by a crash left in Documents.
      m_backupJobs(new BackupJobs(container->mainContext(), appState, QString(), this))
{
    QApplication::setQuitOnLastWindowClosed(false);
    // A click on a button leaves the keyboard in the note, and no button hands it on to another.
    ClickFocusGuard::install();
    // A restore stores what was typed before it changes the library.
    m_backupJobs->setWriteEdits([this] { writeOpenEdits(); });
    // The keyboard the user typed into the note a replacement lets go of goes back to it when it is shown again.
    connect(m_backupJobs, &BackupJobs::releasingOpenNote, m_mainWindow->mainView(), &MainView::holdKeyboardForNote);
    connect(m_backupJobs, &BackupJobs::importFinished, m_mainWindow->mainView(), &MainView::giveKeyboardBackToNote);
    qApp->installEventFilter(this);
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, &QuilletApp::commitSessionData);
#endif
    // Whatever else ends the event loop, a running recording is still kept: with no loop left to wait in, with
    // what has been recognised by now.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_quitRequested)
            quitUnattended();
        TranscriptionService::shared().finishNow();
    });
    // Pasted video links become cards through the video service.
    YouTubeVideoLookup::install(YouTubeService::shared());
    connectMenuCommands();
    // A refused recording of the computer's sound ends in a notice in the window that leads to the sound settings.
    SystemAudioPermissionAlert::install(noticePlace(m_mainWindow));
    connect(m_mainWindow, &MainWindow::appeared, this, &QuilletApp::mainWindowAppeared);
    // Index rows and copies of attachments an earlier run deleted without removing them go, on workers.
    connect(
        m_mainWindow, &MainWindow::firstPainted, this,
        [this, storePath = container->mainContext()->storePath()] {
            AttachmentIndexSweep::run(storePath, LocalAttachmentIndex::shared());
            m_attachmentFileSweep =
                AttachmentFileSweep::run(storePath, AppPaths::documentsFolder(), AttachmentFileSweep::runStart());
        },
        Qt::SingleShotConnection);
    connect(&SystemAudioMonitor::shared(), &SystemAudioMonitor::mainWindowRequested, this,
            [] { WindowActivator::shared().bringMainWindowToFront(); });
    prepareConversationDetector();
    // The launch sequence, the notification answers, the settings requests and the end of the session.
    m_delegate = DesktopLaunch::createDelegate({appState, container->mainContext(), [this] { showSettingsWindow(); },
                                                [this] { setupMenuBar(); }, noticePlace(m_mainWindow)},
                                               this);
    connect(&UrlHandler::shared(), &UrlHandler::googleSignInCallback, &GoogleAuthService::shared(),
            &GoogleAuthService::handleCallback);
    storeGoogleSignIns();
    tellPutOffRebuild();
}

// The store's one-time rebuild that waits for room on a disk is told in the window, with the word that
// nothing is lost.
void QuilletApp::tellPutOffRebuild()
{
    const std::optional<StoreRebuild> putOff = m_container->putOffRebuild();
    if (!putOff)
        return;
    NoticeStrip *strip = Alert::notice(StoreRebuildNotice::putOffAlert(*putOff));
    strip->setObjectName(QStringLiteral("storeRebuildPutOff"));
    noticePlace(m_mainWindow)(strip);
}

// The conversation detector and its banner, and the recording engine's
// language check through the AI gateway. The launch sequence starts listening
// unless "listeningForConversations" is stored false.
void QuilletApp::prepareConversationDetector()
{
    SystemAudioMonitor &monitor = SystemAudioMonitor::shared();
    monitor.setModelContext(m_container->mainContext());
    new NotificationBanner(monitor, this);
    TranscriptionService::shared().setLanguageCheck([](const QString &text, const QString &language) {
        // A transform without a context: it touches no object and releases no future, so running at once
        // on a finished answer is safe. The recording engine takes its result through a watcher.
        return GeminiService::shared()
            .checkLanguageCoherence(text, language)
            .then([](const GeminiResult<std::optional<QString>> &result) {
                return result ? LanguageCheckAnswer{result.value(), std::nullopt}
                              : LanguageCheckAnswer{std::nullopt, result.error().errorDescription()};
            });
    });
}

// A sign-in finished, or an account disconnected, while the settings window was closed is kept all the same.
void QuilletApp::storeGoogleSignIns()
{
    new GoogleAccountRecorder(m_container->mainContext(), this);
}

QuilletApp::~QuilletApp()
{
    SystemAudioPermission::setAlertPresenter({});
    if (m_trayIcon)
        NotificationService::shared().setTrayFallback({});
    delete m_trayIcon;
    delete m_menuBar;
    delete m_settingsWindow;
    delete m_mainWindow;
}

void QuilletApp::connectMenuCommands()
{
    MenuCommands *menus = m_mainWindow->menuCommands();
    connect(menus, &MenuCommands::settingsRequested, this, &QuilletApp::showSettingsWindow);
    connect(menus, &MenuCommands::quitRequested, this, &QuilletApp::requestQuit);
    connect(menus, &MenuCommands::aboutRequested, this, [] { showAboutPanel(); });
    connect(menus, &MenuCommands::supportRequested, this, &QuilletApp::openSupportPage);
    connect(menus, &MenuCommands::updateCheckRequested, this, [] { AppUpdater::shared().checkForUpdates(true); });
    // Services that are not configured are offered disabled.
    auto updateHelpMenu = [menus] {
        menus->action(MenuCommands::Command::Support)
            ->setEnabled(ServiceSettings::shared().isConfigured(ServiceSettings::Setting::SupportUrl));
        menus->action(MenuCommands::Command::CheckForUpdates)->setEnabled(AppUpdater::shared().isConfigured());
    };
    updateHelpMenu();
    connect(menus->helpMenu(), &QMenu::aboutToShow, this, updateHelpMenu);
}

void QuilletApp::start(const QStringList &arguments)
{
    // Only bench/startup sets it, to measure what the launch adds to the first paint.
    if (!qEnvironmentVariableIsSet("QUILLET_BENCH_WITHOUT_LAUNCH")) {
        // The launch's queued work (the permission checks and the meeting detector's start talk to the sound
        // server, on a desktop for tens of milliseconds) follows the first paint, or a moment when the window
        // is not painted.
        m_delegate->holdLaunchWork();
        connect(m_mainWindow, &MainWindow::firstPainted, m_delegate, &AppDelegate::releaseLaunchWork,
                Qt::SingleShotConnection);
        QTimer::singleShot(kLaunchWorkWaitMs, m_delegate, &AppDelegate::releaseLaunchWork);
        m_delegate->launch();
    }
    m_mainWindow->restorePlacement();
    // The keychain may answer late or never: the tokens are read once the window is on screen.
    connect(
        m_mainWindow, &MainWindow::firstPainted, this, [] { GoogleTokenStore::shared().loadInBackground(); },
        Qt::SingleShotConnection);
    m_mainWindow->show();
    UrlHandler::shared().handleArguments(arguments);
}

void QuilletApp::handleArguments(const QStringList &arguments)
{
    WindowActivator::shared().bringMainWindowToFront();
    UrlHandler::shared().handleArguments(arguments);
}

// Each time the main window's content is shown, the services that work on
// the store get its main context and the app state.
void QuilletApp::mainWindowAppeared()
{
    GoogleTokenStore &tokens = GoogleTokenStore::shared();
    if (tokens.isLoaded())
        startCalendarSync();
    else
        connect(&tokens, &GoogleTokenStore::loaded, this, &QuilletApp::startCalendarSync,
                Qt::ConnectionType(Qt::SingleShotConnection | Qt::UniqueConnection));
    SystemAudioMonitor::shared().setModelContext(m_container->mainContext());
    NotificationFeed::shared().syncServerNotifications();
    m_delegate->mainWindowShown();
}

// Once, at the main window's first showing. Without a tray no icon is shown;
// the window's menus and a relaunch reach every action, and the controller
// still answers "TriggerNewTranscription".
void QuilletApp::setupMenuBar()
{
    if (m_menuBar)
        return;
    m_menuBarWindows = std::make_unique<AppMenuBarWindows>(this);
    MenuBarController::Collaborators services = MenuBarController::Collaborators::shared();
    // A saved transcript reaches a locked note only through its lock.
    services.noteText = NoteEditedText::access();
    m_menuBar = new MenuBarController(m_container->mainContext(), m_appState, m_menuBarWindows.get(), services, this);
    if (!TrayIcon::isAvailable())
        return;
    m_trayIcon = new TrayIcon(m_menuBar, this);
    // Where no notification server answers, the tray's bubble says what a notification would.
    const QPointer<TrayIcon> tray = m_trayIcon;
    NotificationService::shared().setTrayFallback({[tray] { return tray && QSystemTrayIcon::supportsMessages(); },
                                                   [tray](const QString &title, const QString &message) {
                                                       if (tray)
                                                           tray->systemTrayIcon()->showMessage(title, message);
                                                   }});
}

// The calendar synchronisation needs the Google tokens, so it waits for them.
void QuilletApp::startCalendarSync()
{
    CalendarSyncManager &calendar = CalendarSyncManager::shared();
    calendar.setModelContext(m_container->mainContext());
    calendar.setAppState(m_appState);
    calendar.setUrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    calendar.setWindowActions({[] { WindowActivator::shared().bringMainWindowToFront(); },
                               [] { WindowActivator::positionMainWindowRightThird(); }});
    calendar.setBannerPresenter([](const QUuid &eventId, const QString &title, const QString &meetingTitle,
                                   const QString &timeText, std::function<void()> onOpenNote) {
        MeetingNotificationBanner::shared().show(eventId, title, meetingTitle, timeText, std::move(onOpenNote));
    });
    calendar.startSyncTimer();
    calendar.startMeetingCheckTimer();
    calendar.observeGoogleAuth();
}

void QuilletApp::showSettingsWindow()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new SettingsWindow(m_container->mainContext(), m_backupJobs);
        m_settingsWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void QuilletApp::openSettings(std::function<void()> then)
{
    m_delegate->openSettings(std::move(then));
}

void QuilletApp::openSupportPage()
{
    const QUrl page = SupportPage::url(ServiceSettings::shared(), deviceHash());
    if (!page.isEmpty())
        QDesktopServices::openUrl(page);
}

// What the note screens' editors hold goes into the notes and is saved.
void QuilletApp::writeOpenEdits()
{
    const QList<NoteDetailView *> screens = m_mainWindow->findChildren<NoteDetailView *>();
    for (NoteDetailView *screen : screens)
        screen->flush();
}

void QuilletApp::requestQuit()
{
    m_quitRequested = true;
    // Quitting from the menu keeps a running recording's transcript, as the tray's quit does.
    if (m_menuBar)
        m_menuBar->quitApplication();
    else
        quit();
}

void QuilletApp::quitUnattended()
{
    m_unattended = true;
    m_saveFailurePrompts->stopAsking();
    // A quit held by its question goes on once the question is closed.
    if (m_quitUnderWay)
        return;
    requestQuit();
}

void QuilletApp::quit()
{
    if (m_quitUnderWay)
        return;
    const QScopedValueRollback underWay(m_quitUnderWay, true);
    m_quitRequested = true;
    // The open note's last edits go into the store first, so that a save that
    // fails now is asked about while the window can still ask.
    writeOpenEdits();
    m_saveFailurePrompts->saveOrConfirmLossBeforeQuit();
    {
        const QScopedValueRollback ending(m_ending, true);
        QCoreApplication::quit();
    }
    // A window that would not close does not hold the end of the session. (Without a running event loop, as in
    // tests, there is nothing to end, and exit() would end every event loop started later.)
    if (m_unattended && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void QuilletApp::commitSessionData()
{
    writeOpenEdits();
    m_saveFailureMonitor->saveBeforeQuit();
}

bool QuilletApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != qApp || event->type() != QEvent::Quit)
        return QObject::eventFilter(watched, event);
    if (m_ending) {
        m_mainWindow->setQuitting(true);
        return false;
    }
    // Not ours: the session manager ends the session (X11's "die"). The quit runs once this event is handled.
    QMetaObject::invokeMethod(this, &QuilletApp::quitUnattended, Qt::QueuedConnection);
    event->ignore();
    return true;
}
