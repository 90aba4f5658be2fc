#include "FakeNotificationServer.h"
#include "ManualMainQueue.h"
#include "app/AppDelegate.h"
#include "app/NotificationRouter.h"
#include "platform/Preferences.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "shell/NotificationBus.h"
#include "shell/NotificationService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The launch sequence with fakes that write one log, the settings requests on
// a manual clock, the end of the session, and the routing of notification
// answers against a fake notification server on a private bus.
class TestAppDelegate : public QObject
{
    Q_OBJECT

private:
    QStringList m_log;
    QTemporaryDir m_dir;

    std::function<void()> logs(const QString &entry)
    {
        return [this, entry] { m_log << entry; };
    }

    AppDelegate::Collaborators loggingCollaborators(bool analyticsInitialized = true)
    {
        AppDelegate::Collaborators c;
        c.listenToNotificationResponses = logs(QStringLiteral("notifications.listen"));
        c.initializeAnalytics = logs(QStringLiteral("analytics.initialize"));
        c.resetNoteMaximized = logs(QStringLiteral("appState.resetNoteMaximized"));
        c.requestInitialPermissions = logs(QStringLiteral("permissions.request"));
        c.obtainMeetingDetector = logs(QStringLiteral("detector.obtain"));
        c.registerNotificationCategories = logs(QStringLiteral("notifications.registerCategories"));
        c.checkNotificationAvailability = [this](std::function<void()> done) {
            m_log << QStringLiteral("notifications.check");
            done();
        };
        c.startNotificationPolling = logs(QStringLiteral("feed.startPolling"));
        c.startMeetingDetector = logs(QStringLiteral("detector.start"));
        c.startUpdater = logs(QStringLiteral("updater.start"));
        c.checkSilenceCooldown = logs(QStringLiteral("detector.checkSilence"));
        c.attachMainWindow = logs(QStringLiteral("window.attach"));
        c.setupMenuBar = logs(QStringLiteral("menuBar.setup"));
        c.bringMainWindowToFront = logs(QStringLiteral("window.front"));
        c.showSettingsWindow = logs(QStringLiteral("settings.show"));
        c.endAnalyticsSession = logs(QStringLiteral("analytics.endSession"));
        c.isAnalyticsInitialized = [analyticsInitialized] { return analyticsInitialized; };
        c.trackAppClosed = logs(QStringLiteral("analytics.app_closed"));
        return c;
    }

    QString preferencesPath() const { return m_dir.filePath(QStringLiteral("Quillet.conf")); }

    // A delegate on a manual clock, reading the test's preferences file.
    struct Fixture
    {
        ManualMainQueue queue;
        Preferences preferences;
        AppDelegate delegate;
        Fixture(const QString &path, AppDelegate::Collaborators collaborators)
            : preferences(path), delegate(std::move(collaborators), queue, preferences)
        {
        }
        void launchAndRun()
        {
            delegate.launch();
            queue.runPending();
        }
    };

    NotificationRouter::Actions loggingActions()
    {
        return {logs(QStringLiteral("window.front")),
                {},
                [this](const QUuid &eventId) {
                    m_log << QStringLiteral("reminder:") + eventId.toString(QUuid::WithoutBraces);
                },
                logs(QStringLiteral("detector.accepted")),
                logs(QStringLiteral("detector.suppressed")),
                logs(QStringLiteral("settings.open"))};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qRegisterMetaType<NotificationResponse>();
    }
    void init()
    {
        m_log.clear();
        QFile::remove(preferencesPath());
    }

    void launchRunsInOrderAndQueuesTheSlowWork()
    {
        ManualMainQueue queue;
        Preferences preferences(preferencesPath());
        AppDelegate delegate(loggingCollaborators(), queue, preferences);
        delegate.launch();
        // The launch itself returns before any queued task runs.
        QCOMPARE(m_log,
                 QStringList({"notifications.listen", "analytics.initialize", "detector.obtain",
                              "notifications.registerCategories", "updater.start", "window.attach"}));
        m_log.clear();
        queue.runPending();
        QCOMPARE(m_log,
                 QStringList({"appState.resetNoteMaximized", "permissions.request", "notifications.check",
                              "feed.startPolling", "detector.start"}));
        m_log.clear();
        queue.advance(AppDelegate::kSilenceCheckIntervalMs - 1);
        QVERIFY(m_log.isEmpty());
        queue.advance(1);
        QCOMPARE(m_log, QStringList({"detector.checkSilence"}));
        queue.advance(AppDelegate::kSilenceCheckIntervalMs);
        QCOMPARE(m_log.size(), 2);

        m_log.clear();
        delegate.launch();
        queue.runPending();
        QVERIFY2(m_log.isEmpty(), "a second launch does nothing");
    }

    // The application holds the queued part until the window's first paint:
    // it then runs in its order, and a second release changes nothing.
    void heldLaunchWorkRunsInOrderOnRelease()
    {
        Fixture f(preferencesPath(), loggingCollaborators());
        f.delegate.holdLaunchWork();
        f.delegate.launch();
        f.queue.runPending();
        QCOMPARE(m_log,
                 QStringList({"notifications.listen", "analytics.initialize", "detector.obtain",
                              "notifications.registerCategories", "updater.start", "window.attach"}));
        m_log.clear();
        f.delegate.releaseLaunchWork();
        f.delegate.releaseLaunchWork();
        QVERIFY(m_log.isEmpty());
        f.queue.runPending();
        QCOMPARE(m_log,
                 QStringList({"appState.resetNoteMaximized", "permissions.request", "notifications.check",
                              "feed.startPolling", "detector.start"}));
        m_log.clear();
        f.queue.advance(AppDelegate::kSilenceCheckIntervalMs);
        QCOMPARE(m_log, QStringList({"detector.checkSilence"}));
    }

    void pollingStartsWhateverTheNotificationAnswer()
    {
        ManualMainQueue queue;
        Preferences preferences(preferencesPath());
        AppDelegate::Collaborators c = loggingCollaborators();
        std::function<void()> pendingDone;
        c.checkNotificationAvailability = [&pendingDone](std::function<void()> done) { pendingDone = done; };
        AppDelegate delegate(std::move(c), queue, preferences);
        delegate.launch();
        queue.runPending();
        QVERIFY(!m_log.contains(QStringLiteral("feed.startPolling")));
        QVERIFY(pendingDone);
        pendingDone();
        QCOMPARE(m_log.count(QStringLiteral("feed.startPolling")), 1);
    }

    void listeningKeyDecidesTheDetector_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("starts");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("text x") << QVariant(QStringLiteral("x")) << true;
    }
    void listeningKeyDecidesTheDetector()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, starts);
        {
            Preferences writer(preferencesPath());
            if (stored.isValid())
                writer.setValue(AppDelegate::kListeningKey, stored);
        }
        Fixture f(preferencesPath(), loggingCollaborators());
        f.launchAndRun();
        QCOMPARE(m_log.contains(QStringLiteral("detector.start")), starts);
        // The rest of the launch does not depend on it.
        QVERIFY(m_log.contains(QStringLiteral("feed.startPolling")));
    }

    void openSettingsTranscriptionOnTheClock()
    {
        Fixture f(preferencesPath(), loggingCollaborators());
        ManualMainQueue &queue = f.queue;
        f.launchAndRun();
        m_log.clear();
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);

        NotificationBus::shared().post(NotificationName::OpenSettingsTranscription);
        QCOMPARE(m_log, QStringList({"window.front"}));
        queue.advance(AppDelegate::kOpenSettingsDelayMs - 1);
        QCOMPARE(m_log, QStringList({"window.front"}));
        queue.advance(1);
        QCOMPARE(m_log, QStringList({"window.front", "settings.show"}));
        const auto switches = [&posted] {
            int count = 0;
            for (const QList<QVariant> &signal : posted)
                count += signal.constFirst().toString() == NotificationName::SwitchToTranscriptionTab;
            return count;
        };
        queue.advance(AppDelegate::kSettingsFollowUpDelayMs - 1);
        QCOMPARE(switches(), 0);
        queue.advance(1);
        QCOMPARE(switches(), 1);

        // "OpenSettings" has no follow-up.
        m_log.clear();
        NotificationBus::shared().post(NotificationName::OpenSettings);
        queue.advance(AppDelegate::kOpenSettingsDelayMs + AppDelegate::kSettingsFollowUpDelayMs);
        QCOMPARE(m_log, QStringList({"window.front", "settings.show"}));
        QCOMPARE(switches(), 1);
    }

    void menuBarIsSetUpAtTheFirstShowingOnly()
    {
        Fixture f(preferencesPath(), loggingCollaborators());
        f.delegate.mainWindowShown();
        f.delegate.mainWindowShown();
        QCOMPARE(m_log, QStringList({"menuBar.setup"}));
    }

    void appClosedOnlyWhenAnalyticsRuns_data()
    {
        QTest::addColumn<bool>("initialized");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("initialised") << true << QStringList({"analytics.endSession", "analytics.app_closed"});
        QTest::newRow("not initialised") << false << QStringList({"analytics.endSession"});
    }
    void appClosedOnlyWhenAnalyticsRuns()
    {
        QFETCH(bool, initialized);
        QFETCH(QStringList, expected);
        Fixture f(preferencesPath(), loggingCollaborators(initialized));
        f.delegate.applicationWillTerminate();
        QCOMPARE(m_log, expected);
    }

    void routing_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("action"); // empty: the bubble closes with reason
        QTest::addColumn<uint>("reason");
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<QStringList>("expected");
        using N = NotificationService;
        const QString uuid = QStringLiteral("6f1c2a9e-3b4d-4e5f-8a7b-9c0d1e2f3a4b");
        const QVariantMap event{{N::kEventIdKey, uuid}};
        const QStringList front{QStringLiteral("window.front")};
        const QString reminder = QStringLiteral("reminder:") + uuid;

        QTest::newRow("news click opens its web link")
            << N::kAnnouncementCategory << N::kDefaultAction << 0u
            << QVariantMap{{N::kDeepLinkKey, QStringLiteral("https://quillet.example/news")}}
            << (front + QStringList{"link:https://quillet.example/news"});
        QTest::newRow("news without a link")
            << N::kAnnouncementCategory << N::kDefaultAction << 0u << QVariantMap() << front;
        QTest::newRow("news with a script link")
            << N::kAnnouncementCategory << N::kDefaultAction << 0u
            << QVariantMap{{N::kDeepLinkKey, QStringLiteral("javascript:alert(1)")}} << front;
        QTest::newRow("news with a file link")
            << N::kAnnouncementCategory << N::kDefaultAction << 0u
            << QVariantMap{{N::kDeepLinkKey, QStringLiteral("file:///etc/passwd")}} << front;
        QTest::newRow("update download") << N::kUpdateAvailableCategory << N::kOpenLinkAction << 0u
                                         << QVariantMap{{N::kDeepLinkKey, QStringLiteral("http://dl.example/q")}}
                                         << (front + QStringList{"link:http://dl.example/q"});
        QTest::newRow("news closed by the user")
            << N::kAnnouncementCategory << QString() << 2u << QVariantMap() << QStringList();
        QTest::newRow("reminder click") << N::kMeetingReminderCategory << N::kDefaultAction << 0u << event
                                        << (front + QStringList{reminder});
        QTest::newRow("reminder open note")
            << N::kMeetingReminderCategory << N::kOpenNoteAction << 0u << event << (front + QStringList{reminder});
        QTest::newRow("reminder with a bad event id")
            << N::kMeetingReminderCategory << N::kDefaultAction << 0u
            << QVariantMap{{N::kEventIdKey, QStringLiteral("../../etc")}} << front;
        QTest::newRow("reminder with a braced event id")
            << N::kMeetingReminderCategory << N::kDefaultAction << 0u
            << QVariantMap{{N::kEventIdKey, QStringLiteral("{") + uuid + QStringLiteral("}")}} << front;
        QTest::newRow("meeting take notes") << N::kMeetingDetectedCategory << N::kStartTranscriptionAction << 0u
                                            << QVariantMap() << (front + QStringList{"detector.accepted"});
        QTest::newRow("meeting click with an event")
            << N::kMeetingDetectedCategory << N::kDefaultAction << 0u << event << (front + QStringList{reminder});
        QTest::newRow("meeting click with a bad event")
            << N::kMeetingDetectedCategory << N::kDefaultAction << 0u
            << QVariantMap{{N::kEventIdKey, QStringLiteral("nope")}} << (front + QStringList{"detector.accepted"});
        QTest::newRow("meeting dismissed by the user")
            << N::kMeetingDetectedCategory << QString() << 2u << QVariantMap() << QStringList{"detector.suppressed"};
        // The end of a backup opens the settings, and never takes up a meeting.
        QTest::newRow("backup click opens the settings")
            << N::kBackupCategory << N::kDefaultAction << 0u << QVariantMap() << (front + QStringList{"settings.open"});
        QTest::newRow("backup closed by the user")
            << N::kBackupCategory << QString() << 2u << QVariantMap() << QStringList();
        QTest::newRow("meeting bubble expired")
            << N::kMeetingDetectedCategory << QString() << 1u << QVariantMap() << QStringList();
        QTest::newRow("meeting bubble closed by a call")
            << N::kMeetingDetectedCategory << QString() << 3u << QVariantMap() << QStringList();
        QTest::newRow("meeting unknown action")
            << N::kMeetingDetectedCategory << QStringLiteral("SOMETHING") << 0u << QVariantMap() << front;
    }
    void routing()
    {
        QFETCH(QString, category);
        QFETCH(QString, action);
        QFETCH(uint, reason);
        QFETCH(QVariantMap, userInfo);
        QFETCH(QStringList, expected);
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        FakeNotificationServer server;
        NotificationService service(new FreedesktopNotifications());
        service.registerCategories();
        service.setUrlOpener([this](const QUrl &url) {
            m_log << QStringLiteral("link:") + url.toString();
            return true;
        });
        NotificationRouter::Actions actions = loggingActions();
        actions.openDeepLink = [&service](const QString &link) { service.openDeepLink(link); };
        NotificationRouter router(std::move(actions));
        connect(&service, &NotificationService::responseReceived, &router, &NotificationRouter::route);

        // The service knows the bubble once the server's answer has reached it.
        std::optional<bool> delivered;
        service.post(QStringLiteral("Title"), QString(), QStringLiteral("Body"), category, userInfo, this,
                     [&delivered](bool taken) { delivered = taken; });
        QVERIFY(TestWaits::until([&delivered] { return delivered.has_value(); }));
        QVERIFY(*delivered);
        const uint id = server.notifyCalls().constLast().id;
        if (action.isEmpty())
            server.emitNotificationClosed(id, reason);
        else
            server.emitActionInvoked(id, action);
        QVERIFY(server.signalsReached(*service.findChild<FreedesktopNotifications *>()));
        QCOMPARE(m_log, expected);
    }

    void dismissTranscriptionHoldsOffersBack()
    {
        NotificationRouter router(loggingActions());
        router.route(
            {NotificationService::kMeetingDetectedCategory, NotificationRouter::kDismissTranscriptionAction, {}});
        QCOMPARE(m_log, QStringList({"detector.suppressed"}));
    }
};

QTEST_GUILESS_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
