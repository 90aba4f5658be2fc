#include "FakeNotificationServer.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/locale/Translations.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "shell/NotificationService.h"

#include <QSignalSpy>
#include <QTest>

// Desktop notifications against a fake notification server on a private bus.
class TestNotificationService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<NotificationService> makeService()
    {
        auto service = std::make_unique<NotificationService>(new FreedesktopNotifications());
        service->registerCategories();
        return service;
    }
    std::optional<NotificationSettings> settingsOf(NotificationService &service)
    {
        std::optional<NotificationSettings> answer;
        service.currentSettings(this, [&answer](const NotificationSettings &settings) { answer = settings; });
        if (!TestWaits::until([&answer] { return answer.has_value(); }))
            return std::nullopt;
        return answer;
    }
    // Posts one notification and returns the server's id for it once the service has the server's answer.
    uint posted(FakeNotificationServer &server, NotificationService &service, const QString &category,
                const QVariantMap &userInfo = {})
    {
        std::optional<bool> delivered;
        service.post(QStringLiteral("Title"), QString(), QStringLiteral("Body"), category, userInfo, this,
                     [&delivered](bool taken) { delivered = taken; });
        if (!TestWaits::until([&delivered] { return delivered.has_value(); }) || !*delivered)
            return 0;
        return server.notifyCalls().constLast().id;
    }
    // Waits until the service has had every signal the server (or the impostor) sent before this call.
    static bool signalsHandled(FakeNotificationServer &server, NotificationService &service)
    {
        auto *client = service.findChild<FreedesktopNotifications *>();
        return client && server.signalsReached(*client);
    }
    // Waits until every post has been handed to the server and the server has answered each.
    static bool postsAnswered(NotificationService &service)
    {
        return TestWaits::until(
            [&service] { return service.queuedPosts() == 0 && service.postsAwaitingAnswer() == 0; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<NotificationResponse>();
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }
    void cleanup() { Translations::install(QLocale(QStringLiteral("en_US"))); }

    void categoriesAreRegisteredOnceWithTranslatedTitles_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("English") << "en_US" << QStringList{"Take Notes", "Open Note", "Download"};
        QTest::newRow("Spanish") << "es_ES" << QStringList{"Tomar notas", "Abrir nota", "Descargar"};
    }
    void categoriesAreRegisteredOnceWithTranslatedTitles()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, titles);
        FakeNotificationServer server;
        QVERIFY(server.isRegistered());
        QVERIFY(Translations::install(QLocale(locale)));
        NotificationService service(new FreedesktopNotifications());
        service.registerCategories();
        QVERIFY(Translations::install(QLocale(locale == u"en_US" ? QStringLiteral("es_ES") : QStringLiteral("en_US"))));
        service.registerCategories(); // changes nothing

        QStringList identifiers;
        for (const NotificationCategory &category : service.categories())
            identifiers << category.identifier;
        QCOMPARE(identifiers,
                 (QStringList{"MEETING_DETECTED", "MEETING_REMINDER", "ANNOUNCEMENT", "UPDATE_AVAILABLE"}));
        QCOMPARE(service.categories().at(0).customDismiss, true);

        for (const QString &category : identifiers)
            service.post(QStringLiteral("T"), QString(), QStringLiteral("B"), category, {});
        QVERIFY(server.waitForNotifyCalls(4));
        const QList<FakeNotificationServer::NotifyCall> &calls = server.notifyCalls();
        QCOMPARE(calls.at(0).actions, (QStringList{"default", "", "START_TRANSCRIPTION", titles.at(0)}));
        QCOMPARE(calls.at(1).actions, (QStringList{"default", "", "OPEN_NOTE_ACTION", titles.at(1)}));
        QCOMPARE(calls.at(2).actions, (QStringList{"default", ""}));
        QCOMPARE(calls.at(3).actions, (QStringList{"default", "", "OPEN_LINK", titles.at(2)}));
    }

    void equalPostsAreSeparateNotifications()
    {
        FakeNotificationServer server;
        auto service = makeService();
        for (int i = 0; i < 2; ++i)
            service->post(QStringLiteral("Standup"), QString(), QStringLiteral("In 5 minutes"),
                          NotificationService::kMeetingReminderCategory, {});
        QVERIFY(server.waitForNotifyCalls(2));
        QVERIFY(postsAnswered(*service));
        QCOMPARE(server.notifyCalls().size(), 2);
        for (const FakeNotificationServer::NotifyCall &call : server.notifyCalls()) {
            QCOMPARE(call.replacesId, 0u);
            QCOMPARE(call.appName, QStringLiteral("Quillet"));
            QCOMPARE(call.appIcon, QStringLiteral("com.quillet.Quillet"));
            QCOMPARE(call.summary, QStringLiteral("Standup"));
            QCOMPARE(call.hints.value("desktop-entry").toString(), QStringLiteral("com.quillet.Quillet"));
            QVERIFY(!call.hints.value("sound-name").toString().isEmpty());
        }
        QVERIFY(server.notifyCalls().at(0).id != server.notifyCalls().at(1).id);
    }

    void eachPostSaysHowItEnded_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<QString>("line");
        QTest::newRow("delivered") << false << QtInfoMsg
                                   << QStringLiteral("🔔 [Notif] delivered category=MEETING_REMINDER title=Standup");
        QTest::newRow("refused") << true << QtWarningMsg
                                 << QStringLiteral("🔔 [Notif] add() FAILED category=MEETING_REMINDER: refused");
    }
    void eachPostSaysHowItEnded()
    {
        QFETCH(bool, refused);
        QFETCH(QtMsgType, type);
        QFETCH(QString, line);
        FakeNotificationServer server;
        server.setFailingNotify(refused);
        auto service = makeService();
        QTest::ignoreMessage(type, line.toUtf8().constData());
        std::optional<bool> delivered;
        service->post(QStringLiteral("Standup"), QString(), QStringLiteral("B"),
                      NotificationService::kMeetingReminderCategory, {}, this,
                      [&delivered](bool taken) { delivered = taken; });
        QVERIFY(TestWaits::until([&delivered] { return delivered.has_value(); }));
        QCOMPARE(*delivered, !refused);
    }

    void aBurstLeavesInOrderWithoutHoldingUpTheCaller()
    {
        FakeNotificationServer server;
        auto service = makeService();
        for (int i = 0; i < 40; ++i)
            service->post(QString::number(i), QString(), QStringLiteral("B"),
                          NotificationService::kAnnouncementCategory, {});
        QCOMPARE(service->queuedPosts(), 40); // nothing went over the bus during the calls
        QVERIFY(server.waitForNotifyCalls(40));
        for (int i = 0; i < 40; ++i)
            QCOMPARE(server.notifyCalls().at(i).summary, QString::number(i));
        QCOMPARE(server.capabilityCalls(), 1);
    }

    void bodyFromSubtitleAndMarkup_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        const QStringList plain{"actions", "body"};
        const QStringList markup{"actions", "body", "body-markup"};
        QTest::newRow("no subtitle") << plain << ""
                                     << "Body"
                                     << "Body";
        QTest::newRow("subtitle first") << plain << "Sub"
                                        << "Body"
                                        << "Sub\nBody";
        QTest::newRow("plain server keeps <&>") << plain << ""
                                                << "a < b & <i>c</i>"
                                                << "a < b & <i>c</i>";
        QTest::newRow("markup server gets it escaped") << markup << "<b>S</b>"
                                                       << "a < b & <i>c</i>"
                                                       << "&lt;b&gt;S&lt;/b&gt;\na &lt; b &amp; &lt;i&gt;c&lt;/i&gt;";
    }
    void bodyFromSubtitleAndMarkup()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, subtitle);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        FakeNotificationServer server(capabilities);
        auto service = makeService();
        service->post(QStringLiteral("<Title>"), subtitle, body, NotificationService::kAnnouncementCategory, {});
        QVERIFY(server.waitForNotifyCalls(1));
        QCOMPARE(server.notifyCalls().constFirst().body, expected);
        QCOMPARE(server.notifyCalls().constFirst().summary, QStringLiteral("<Title>"));
    }

    void onlyTheServersSignalsForOurIdsAnswer()
    {
        FakeNotificationServer server;
        auto service = makeService();
        QSignalSpy responses(service.get(), &NotificationService::responseReceived);
        const QVariantMap info{{NotificationService::kNotificationIdKey, QStringLiteral("n1")}};
        const uint id = posted(server, *service, NotificationService::kUpdateAvailableCategory, info);
        QVERIFY(id != 0);

        server.emitActionInvoked(id, QStringLiteral("OPEN_LINK"), /*fromImpostor=*/true);
        server.emitActionInvoked(id + 100, QStringLiteral("default"));
        QVERIFY(signalsHandled(server, *service));
        QCOMPARE(responses.size(), 0);

        server.emitActionInvoked(id, QStringLiteral("OPEN_LINK"));
        QTRY_COMPARE(responses.size(), 1);
        const auto response = responses.constFirst().constFirst().value<NotificationResponse>();
        QCOMPARE(response.category, NotificationService::kUpdateAvailableCategory);
        QCOMPARE(response.actionIdentifier, QStringLiteral("OPEN_LINK"));
        QCOMPARE(response.userInfo, info);

        // Answered once: a second click on the same bubble is not ours any more.
        server.emitActionInvoked(id, QStringLiteral("default"));
        QVERIFY(signalsHandled(server, *service));
        QCOMPARE(responses.size(), 1);
    }

    void closeReasons_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<uint>("reason");
        QTest::addColumn<bool>("dismissed");
        const QString detected = NotificationService::kMeetingDetectedCategory;
        QTest::newRow("expired") << detected << 1u << false;
        QTest::newRow("dismissed by the user") << detected << 2u << true;
        QTest::newRow("closed by a call") << detected << 3u << false;
        QTest::newRow("undefined") << detected << 4u << false;
        QTest::newRow("dismissed, no custom dismiss") << NotificationService::kAnnouncementCategory << 2u << false;
    }
    void closeReasons()
    {
        QFETCH(QString, category);
        QFETCH(uint, reason);
        QFETCH(bool, dismissed);
        FakeNotificationServer server;
        auto service = makeService();
        QSignalSpy responses(service.get(), &NotificationService::responseReceived);
        const uint id = posted(server, *service, category);
        QVERIFY(id != 0);
        server.emitNotificationClosed(id, reason);
        // A closed bubble takes no more answers.
        server.emitActionInvoked(id, QStringLiteral("default"));
        QVERIFY(signalsHandled(server, *service));
        QCOMPARE(responses.size(), dismissed ? 1 : 0);
        if (dismissed)
            QCOMPARE(responses.constFirst().constFirst().value<NotificationResponse>().actionIdentifier,
                     NotificationService::kDismissAction);
    }

    void settingsFollowTheServer_data()
    {
        QTest::addColumn<int>("server"); // 0 none, 1 answering, 2 silent
        QTest::addColumn<bool>("tray");
        QTest::addColumn<NotificationSettings::Authorization>("status");
        using A = NotificationSettings::Authorization;
        QTest::newRow("server") << 1 << false << A::Authorized;
        QTest::newRow("no server") << 0 << false << A::Denied;
        QTest::newRow("silent server") << 2 << false << A::Denied;
        QTest::newRow("no server, a tray") << 0 << true << A::Provisional;
    }
    void settingsFollowTheServer()
    {
        QFETCH(int, server);
        QFETCH(bool, tray);
        QFETCH(NotificationSettings::Authorization, status);
        std::unique_ptr<FakeNotificationServer> fake;
        if (server != 0) {
            fake = std::make_unique<FakeNotificationServer>();
            fake->setSilent(server == 2);
        }
        auto service = makeService();
        QStringList trayMessages;
        if (tray)
            service->setTrayFallback(
                {[] { return true; },
                 [&trayMessages](const QString &title, const QString &text) { trayMessages << title + u'|' + text; }});
        const auto settings = settingsOf(*service);
        QVERIFY(settings);
        QCOMPARE(settings->authorizationStatus, status);
        if (tray) {
            service->post(QStringLiteral("News"), QString(), QStringLiteral("Text"),
                          NotificationService::kAnnouncementCategory, {});
            QTRY_COMPARE(trayMessages, QStringList{"News|Text"});
        }
    }

    void deepLinksOpenOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://quillet.example/news?a=1" << true;
        QTest::newRow("http") << "http://quillet.example/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("own scheme") << "quillet://oauth?code=1" << false;
        QTest::newRow("not an address") << "https://exa mple.com" << false;
    }
    void deepLinksOpenOnlyWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        NotificationService service(new FreedesktopNotifications());
        QList<QUrl> seen;
        service.setUrlOpener([&seen](const QUrl &url) {
            seen << url;
            return true;
        });
        QCOMPARE(service.openDeepLink(link), opened);
        QCOMPARE(seen.size(), opened ? 1 : 0);
    }

    void spanishWhenTheFirstLanguageIsSpanish_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("spanish");
        QTest::newRow("es-MX") << QStringList{"es-MX", "en"} << true;
        QTest::newRow("ES") << QStringList{"ES"} << true;
        QTest::newRow("es") << QStringList{"es"} << true;
        QTest::newRow("en-ES") << QStringList{"en-ES", "es"} << false;
        QTest::newRow("ca-ES") << QStringList{"ca-ES"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void spanishWhenTheFirstLanguageIsSpanish()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, spanish);
        PreferredLanguages::setOverride(languages);
        NotificationService service(new FreedesktopNotifications());
        QCOMPARE(service.prefersSpanish(), spanish);
        PreferredLanguages::setOverride(std::nullopt);
    }

    void feedTextsFallBackToTheirOtherKey()
    {
        const QVariantMap item{{"empty", QString()}, {"text", QStringLiteral("t")}, {"number", 3}};
        QCOMPARE(NotificationService::string(item, "empty", "text"), QStringLiteral("t"));
        QCOMPARE(NotificationService::string(item, "number", "text"), QStringLiteral("t"));
        QCOMPARE(NotificationService::string(item, "text", "empty"), QStringLiteral("t"));
        QCOMPARE(NotificationService::string(item, "missing", "empty"), QString());
        QCOMPARE(NotificationService::string(item, "missing", "number"), QString());
    }
};

QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notificationservice.moc"
