#include "FakeGoogle.h"
#include "FakeNotificationServer.h"
#include "GoogleTestClock.h"
#include "RequestsEnded.h"
#include "TestStore.h"
#include "TestWaits.h"
#include "google/CalendarSyncManager.h"
#include "google/GoogleAuthService.h"
#include "google/GoogleCalendarService.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"
#include "shell/NotificationService.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The calendar synchronisation of a signed-in user against FakeGoogle, on a
// clock that stands at 10:00 on 5 March 2025 in Madrid until a test moves it.
struct Rig
{
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("Quillet.conf"))};
    ServiceSettings settings{preferences};
    FakeGoogle google;
    GoogleCalendarService calendar{settings};
    GoogleAuthService auth{settings};
    TestStore db;
    AppState state{preferences};
    AppSettings *record = new AppSettings;
    CalendarSyncManager manager;
    QDateTime now = madrid(2025, 3, 5, 10);
    QList<std::pair<int, std::function<void()>>> scheduled;
    QList<QUrl> opened;
    int broughtToFront = 0;
    int placedRightThird = 0;
    struct Banner
    {
        QUuid eventId;
        QString title;
        QString meetingTitle;
        QString timeText;
        std::function<void()> onOpenNote;
    };
    QList<Banner> banners;

    Rig()
    {
        const QString base = google.baseUrl().toString();
        for (auto setting : {ServiceSettings::Setting::GoogleApiUrl, ServiceSettings::Setting::GoogleTokenUrl})
            settings.setValue(setting, base);
        settings.setValue(ServiceSettings::Setting::GoogleClientId, google.clientId);
        settings.setValue(ServiceSettings::Setting::GoogleClientSecret, google.clientSecret);
        calendar.setClock([this] { return now; });
        db.context()->insert(record);
        record->setGoogleAccessToken(QStringLiteral("live"));
        record->setGoogleRefreshToken(QStringLiteral("1//refresh"));
        record->setGoogleEmail(QStringLiteral("ada@example.com"));
        record->setCalendarSyncEnabled(true);
        db.context()->save();
        google.addAccessToken(QStringLiteral("live"));
        google.addRefreshToken(QStringLiteral("1//refresh"));
        manager.setModelContext(db.context());
        manager.setAppState(&state);
        manager.setCalendarService(&calendar);
        manager.setAuthService(&auth);
        manager.setClock([this] { return Date::fromDateTime(now); });
        manager.setScheduler([this](int delayMs, QObject *, std::function<void()> work) {
            scheduled.append({delayMs, std::move(work)});
        });
        manager.setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        manager.setWindowActions({[this] { ++broughtToFront; }, [this] { ++placedRightThird; }});
        manager.setBannerPresenter([this](const QUuid &id, const QString &title, const QString &meetingTitle,
                                          const QString &timeText, std::function<void()> onOpenNote) {
            banners.append({id, title, meetingTitle, timeText, std::move(onOpenNote)});
        });
    }

    bool sync()
    {
        manager.syncNow();
        return TestWaits::until([this] { return !manager.isSyncing(); });
    }

    QList<CalendarEvent *> events() { return db.context()->fetch(FetchDescriptor<CalendarEvent>()); }
    CalendarEvent *event(const QString &googleId)
    {
        for (CalendarEvent *event : events()) {
            if (event->googleEventId() == googleId)
                return event;
        }
        return nullptr;
    }
    QStringList googleIds()
    {
        QStringList ids;
        for (CalendarEvent *event : events())
            ids << event->googleEventId();
        ids.sort();
        return ids;
    }
    CalendarEvent *stored(const QString &googleId, const QDateTime &start, int minutes = 30)
    {
        auto *event = new CalendarEvent(googleId, googleId, std::nullopt, Date::fromDateTime(start),
                                        Date::fromDateTime(start.addSecs(minutes * 60)), std::nullopt, std::nullopt);
        db.context()->insert(event);
        db.context()->save();
        return event;
    }
    qsizetype listings() const { return google.requests("GET", FakeGoogle::kEventsPath).size(); }
    // Waits until every request to Google has had its answer and been handled.
    bool requestsEnded() { return ::requestsEnded(calendar) && ::requestsEnded(auth); }
    // Waits until every call the reminders made on the bus has had its answer and been handled: the manager's
    // questions for the server's capabilities and the posts of notifications.
    bool remindersSettled(const NotificationService &notifications) const
    {
        return TestWaits::until([&] {
            return manager.findChildren<QDBusPendingCallWatcher *>().isEmpty() && notifications.queuedPosts() == 0
                && notifications.postsAwaitingAnswer() == 0;
        });
    }
    // Runs what the manager put off, as if its delays had passed.
    void runScheduled()
    {
        while (!scheduled.isEmpty())
            scheduled.takeFirst().second();
    }
};

QJsonObject timed(const QString &id, const QDateTime &start, int minutes = 30, const QString &attendee = "b@x.com")
{
    QJsonObject event{{"id", id},
                      {"summary", "Meeting " + id},
                      {"start", QJsonObject{{"dateTime", start.toUTC().toString(Qt::ISODate)}}},
                      {"end", QJsonObject{{"dateTime", start.addSecs(minutes * 60).toUTC().toString(Qt::ISODate)}}}};
    if (!attendee.isEmpty())
        event.insert("attendees", QJsonArray{QJsonObject{{"email", attendee}}});
    return event;
}

} // namespace

class TestCalendarSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        Translations::install(QLocale(QStringLiteral("en_US")));
        qRegisterMetaType<NotificationResponse>();
    }

    void syncKeepsTodayAndTomorrow()
    {
        Rig rig;
        CalendarEvent *moved = rig.stored("moved", madrid(2025, 3, 5, 8));
        auto *note = new Note(QStringLiteral("Notes"), QString(), std::nullopt);
        rig.db.context()->insert(note);
        moved->setLinkedNote(note);
        const QUuid movedId = moved->id();
        rig.stored("cancelled", madrid(2025, 3, 6, 9));
        rig.stored("ended yesterday", madrid(2025, 3, 4, 9));
        rig.stored("long ago", madrid(2025, 3, 1, 9));
        rig.stored("next week", madrid(2025, 3, 12, 9));
        rig.stored("at the window's end", madrid(2025, 3, 7, 0));
        rig.stored("undated", madrid(2025, 3, 5, 15));
        QJsonObject allDay{{"id", "holiday"},
                           {"start", QJsonObject{{"date", "2025-03-06"}}},
                           {"end", QJsonObject{{"date", "2025-03-07"}}},
                           {"attendees", QJsonArray{QJsonObject{{"email", "c@x.com"}}}}};
        QJsonObject linked = timed("linked", madrid(2025, 3, 5, 12), 30, QString());
        linked.insert("hangoutLink", "https://meet.example.com/abc");
        linked.insert("organizer", QJsonObject{{"email", "Boss@X.com"}, {"displayName", "Boss"}});
        linked.insert("attendees", QJsonArray{QJsonObject{{"email", "boss@x.com"}}, QJsonObject{{"displayName", "N"}}});
        QJsonObject bare = timed("bare", madrid(2025, 3, 6, 16), 60, QString());
        bare.remove("summary");
        rig.google.setEvents(
            {timed("moved", madrid(2025, 3, 5, 11)), linked, bare, allDay, QJsonObject{{"id", "undated"}}});

        QSignalSpy syncing(&rig.manager, &CalendarSyncManager::isSyncingChanged);
        QVERIFY(rig.sync());
        QCOMPARE(syncing.size(), 2);
        QCOMPARE(rig.manager.lastSyncDate(), Date::fromDateTime(rig.now));
        QCOMPARE(rig.googleIds(), QStringList({"bare", "holiday", "linked", "moved", "next week", "undated"}));

        CalendarEvent *kept = rig.event("moved");
        QCOMPARE(kept->id(), movedId);
        QCOMPARE(kept->linkedNote(), note);
        QCOMPARE(kept->startDate(), Date::fromDateTime(madrid(2025, 3, 5, 11)));
        QCOMPARE(kept->lastSyncedAt(), Date::fromDateTime(rig.now));
        QCOMPARE(rig.event("bare")->title(), QStringLiteral("(no title)"));
        QCOMPARE(rig.event("linked")->meetingLink(), QStringLiteral("https://meet.example.com/abc"));
        QCOMPARE(rig.event("linked")->attendeeList(),
                 QList<CalendarAttendee>({{QStringLiteral("Boss"), QStringLiteral("Boss@X.com")}}));
        CalendarEvent *holiday = rig.event("holiday");
        QCOMPARE(holiday->startDate(), Date::fromDateTime(madrid(2025, 3, 6, 0)));
        QCOMPARE(holiday->endDate(), Date::fromDateTime(madrid(2025, 3, 7, 0)));
        QVERIFY(holiday->isAllDay());
        // Only the events that came without any participant were read again.
        QStringList reads;
        for (const RecordedRequest &request : rig.google.requests("GET", "*"))
            reads << request.path.section(u'/', -1);
        QCOMPARE(reads, QStringList({"events", "bare", "undated"}));
        QVERIFY(!rig.db.context()->hasChanges());
    }

    void failedListingsLeaveTheStoreAlone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("401") << 401 << QByteArray("{}");
        QTest::newRow("410") << 410 << QByteArray("{}");
        QTest::newRow("bad JSON") << 200 << QByteArray("{\"items\": [{\"id\": 1}]}");
    }

    void failedListingsLeaveTheStoreAlone()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Rig rig;
        rig.google.setEvents({timed("a", madrid(2025, 3, 5, 11))});
        QVERIFY(rig.sync());
        const std::optional<Date> synced = rig.manager.lastSyncDate();
        rig.stored("unlisted", madrid(2025, 3, 5, 15));
        rig.now = rig.now.addSecs(600);
        rig.google.failNext("GET", FakeGoogle::kEventsPath, HttpReply::json(status, body));
        QVERIFY(rig.sync());
        QCOMPARE(rig.googleIds(), QStringList({"a", "unlisted"}));
        QCOMPARE(rig.manager.lastSyncDate(), synced);
    }

    void guardsStopASync_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("access token") << "token";
        QTest::newRow("e-mail") << "email";
        QTest::newRow("calendar sync off") << "sync";
    }

    void guardsStopASync()
    {
        QFETCH(QString, missing);
        Rig rig;
        if (missing == u"token")
            rig.record->setGoogleAccessToken(std::nullopt);
        if (missing == u"email")
            rig.record->setGoogleEmail(std::nullopt);
        if (missing == u"sync")
            rig.record->setCalendarSyncEnabled(false);
        rig.manager.syncNow();
        QVERIFY(!rig.manager.isSyncing());
        QVERIFY(rig.requestsEnded());
        QVERIFY(rig.google.server().requests().isEmpty());
    }

    void aSecondRequestDuringARunIsDropped()
    {
        Rig rig;
        rig.google.failNext("GET", FakeGoogle::kEventsPath,
                            HttpReply::json(200, "{}").withDelay(std::chrono::milliseconds(100)));
        rig.manager.syncNow();
        QVERIFY(rig.manager.isSyncing());
        rig.manager.syncNow();
        QVERIFY(TestWaits::until([&] { return !rig.manager.isSyncing(); }));
        QCOMPARE(rig.listings(), 1);
    }

    void aDisconnectDuringARunLeavesNoEvents()
    {
        Rig rig;
        rig.manager.observeGoogleAuth();
        rig.google.setEvents({timed("old account", madrid(2025, 3, 5, 11))});
        rig.google.failNext(
            "GET", FakeGoogle::kEventsPath,
            HttpReply::json(
                200,
                R"({"items":[{"id":"old account","start":{"dateTime":"2025-03-05T11:00:00Z"},"end":{"dateTime":"2025-03-05T12:00:00Z"},"attendees":[{"email":"a@b.c"}]}]})")
                .withDelay(std::chrono::milliseconds(150)));
        rig.manager.syncNow();
        NotificationBus::shared().post(NotificationName::GoogleAuthDisconnected);
        QVERIFY(!rig.manager.isSyncing());
        QVERIFY(rig.google.server().waitForRequests(1));
        // The listing's answer has come and been handled.
        QVERIFY(rig.requestsEnded());
        QVERIFY(rig.events().isEmpty());
        QVERIFY(!rig.manager.lastSyncDate());
    }

    void signInEmptiesTheCopyAndSyncsLater()
    {
        Rig rig;
        rig.manager.observeGoogleAuth();
        rig.manager.observeGoogleAuth();
        rig.stored("previous account", madrid(2025, 3, 5, 11));
        NotificationBus::shared().post(NotificationName::GoogleAuthCompleted);
        QVERIFY(rig.events().isEmpty());
        QCOMPARE(rig.scheduled.size(), 1);
        QCOMPARE(rig.scheduled.first().first, 500);
        rig.google.setEvents({timed("new", madrid(2025, 3, 5, 11))});
        rig.runScheduled();
        QVERIFY(TestWaits::until([&] { return !rig.manager.isSyncing(); }));
        QCOMPARE(rig.googleIds(), QStringList({"new"}));
    }

    void anExpiredTokenIsRefreshedFirst_data()
    {
        QTest::addColumn<bool>("rotate");
        QTest::newRow("same refresh token") << false;
        QTest::newRow("rotated refresh token") << true;
    }

    void anExpiredTokenIsRefreshedFirst()
    {
        QFETCH(bool, rotate);
        Rig rig;
        rig.google.rotateRefreshTokens = rotate;
        rig.record->setGoogleTokenExpiry(Date::fromDateTime(rig.now)); // expiring exactly now counts as expired
        QVERIFY(rig.sync());
        QCOMPARE(rig.google.requests("POST", "/token").size(), 1);
        QCOMPARE(rig.record->googleAccessToken(), rig.google.lastIssuedAccessToken());
        QCOMPARE(rig.record->googleTokenExpiry(), Date::fromDateTime(rig.now.addSecs(3600)));
        QCOMPARE(rig.record->googleRefreshToken(),
                 rotate ? rig.google.lastIssuedRefreshToken() : QStringLiteral("1//refresh"));
        QCOMPARE(rig.google.requests("GET", FakeGoogle::kEventsPath).first().header("authorization"),
                 "Bearer " + rig.google.lastIssuedAccessToken().toUtf8());

        // A failed refresh stores nothing and lists nothing.
        rig.record->setGoogleTokenExpiry(Date::fromDateTime(rig.now.addSecs(-1)));
        rig.google.revokeAll();
        const std::optional<QString> before = rig.record->googleAccessToken();
        QVERIFY(rig.sync());
        QCOMPARE(rig.record->googleAccessToken(), before);
        QCOMPARE(rig.listings(), 1);
    }

    // The synchronisation trusts a token whose expiry was never stored; opening
    // an event's note refreshes it before asking Google.
    void aTokenWithoutExpiry()
    {
        Rig rig;
        rig.google.setEvents({timed("m", madrid(2025, 3, 5, 11))});
        QVERIFY(!rig.record->googleTokenExpiry());
        QVERIFY(rig.sync());
        QVERIFY(rig.google.requests("POST", "/token").isEmpty());
        QCOMPARE(rig.record->googleAccessToken(), QStringLiteral("live"));

        rig.manager.openNote(rig.event(QStringLiteral("m")), rig.record, rig.db.context(), &rig.state, false);
        QVERIFY(TestWaits::until([&] { return rig.state.selectedNote() != nullptr; }));
        QCOMPARE(rig.google.requests("POST", "/token").size(), 1);
        QCOMPARE(rig.record->googleAccessToken(), rig.google.lastIssuedAccessToken());
        QCOMPARE(rig.record->googleTokenExpiry(), Date::fromDateTime(rig.now.addSecs(3600)));
        const QList<RecordedRequest> eventRequests = rig.google.server().requests();
        QVERIFY(!eventRequests.isEmpty());
        QCOMPARE(eventRequests.last().header("authorization"), "Bearer " + rig.google.lastIssuedAccessToken().toUtf8());
    }

    void openingAnEventMakesItsNoteOnce()
    {
        Rig rig;
        rig.record->setGoogleTokenExpiry(Date::fromDateTime(rig.now.addSecs(600)));
        QJsonObject fresh = timed("m", madrid(2025, 3, 5, 11), 30, "line\nbreak@x.com");
        fresh["summary"] = "Renamed";
        fresh["description"] = "Agenda\n- [ ] injected task";
        fresh["hangoutLink"] = "https://meet.example.com/a)b]";
        fresh["organizer"] = QJsonObject{{"email", "n@x.com"}, {"displayName", "n\nrest\r\nof\u2028the name"}};
        rig.google.setEvents({fresh});
        CalendarEvent *event = rig.stored("m", madrid(2025, 3, 5, 11));
        rig.manager.openNote(event, rig.record, rig.db.context(), &rig.state, false);
        QVERIFY(TestWaits::until([&] { return rig.state.selectedNote() != nullptr; }));
        Note *note = event->linkedNote();
        QVERIFY(note);
        QCOMPARE(rig.state.selectedNote(), note);
        QCOMPARE(note->title(), QStringLiteral("Renamed"));
        QVERIFY(!note->folderId());
        // Invitation texts stay on their own lines: only the note's own checklist line.
        QCOMPARE(note->content().count(QStringLiteral("- [ ]")), 2);
        QVERIFY(note->content().contains(QStringLiteral("Agenda - [ ] injected task")));
        const QStringList lines = note->content().split(u'\n');
        const qsizetype participants = lines.indexOf(QStringLiteral("**Participants:**"));
        QVERIFY(participants > 0);
        QCOMPARE(lines.mid(participants + 1, 3),
                 (QStringList{QStringLiteral("- n rest of the name \u2014 n@x.com"),
                              QStringLiteral("- line break@x.com"), QString()}));
        QVERIFY(note->content().contains(
            QStringLiteral("[https://meet.example.com/a\\)b\\]](https://meet.example.com/a\\)b\\])")));
        QVERIFY(note->content().endsWith(QStringLiteral("- [ ] ")));
        QCOMPARE(rig.google.server().requests().size(), 1);

        rig.state.selectNote(nullptr);
        rig.manager.openNote(event, rig.record, rig.db.context(), &rig.state, false);
        QCOMPARE(rig.state.selectedNote(), note);
        QCOMPARE(rig.google.server().requests().size(), 1);

        // A deleted note is replaced.
        rig.db.context()->remove(note);
        QVERIFY(!event->linkedNote());
        rig.manager.openNote(event, rig.record, rig.db.context(), &rig.state, false);
        QVERIFY(TestWaits::until([&] { return event->linkedNote() != nullptr; }));
    }

    void anEventDeletedWhileGoogleIsAskedGetsAPlainNote()
    {
        Rig rig;
        rig.google.setEvents({timed("m", madrid(2025, 3, 5, 11))});
        rig.google.failNext("GET", QStringLiteral("*"), HttpReply::json(500).withDelay(std::chrono::milliseconds(100)));
        CalendarEvent *event = rig.stored("m", madrid(2025, 3, 5, 11));
        rig.manager.openNote(event, rig.record, rig.db.context(), &rig.state, false);
        rig.db.context()->remove(event);
        QVERIFY(TestWaits::until([&] { return rig.state.selectedNote() != nullptr; }));
        QCOMPARE(rig.state.selectedNote()->title(), QStringLiteral("Meeting Note"));
        QVERIFY(rig.state.selectedNote()->content().isEmpty());
    }

    void openNoteCanShowTheFolder()
    {
        Rig rig;
        CalendarEvent *event = rig.stored("m", madrid(2025, 3, 5, 11));
        const QUuid folderId = QUuid::createUuid();
        auto *note = new Note(QStringLiteral("Notes"), QString(), folderId);
        rig.db.context()->insert(note);
        event->setLinkedNote(note);
        rig.manager.openNote(event, nullptr, rig.db.context(), &rig.state, false);
        QCOMPARE(rig.state.sidebarSelection(), AppState::SidebarItem::home());
        rig.manager.openNote(event, nullptr, rig.db.context(), &rig.state, true);
        QCOMPARE(rig.state.selectedNote(), note);
        QCOMPARE(rig.state.sidebarSelection(), AppState::SidebarItem::folder(folderId));
    }

    void remindersGoOutOnceInTheLastTwoMinutes_data()
    {
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<bool>("reminded");
        QTest::newRow("121 s") << 121 << false;
        QTest::newRow("120 s") << 120 << true;
        QTest::newRow("91 s") << 91 << true;
        QTest::newRow("0 s") << 0 << false;
        QTest::newRow("running") << -60 << false;
    }

    void remindersGoOutOnceInTheLastTwoMinutes()
    {
        QFETCH(int, secondsAhead);
        QFETCH(bool, reminded);
        FakeNotificationServer server({QStringLiteral("body")}); // no actions: the banner
        Rig rig;
        NotificationService notifications(new FreedesktopNotifications());
        rig.manager.setNotificationService(&notifications);
        rig.stored("m", rig.now.addSecs(secondsAhead));
        rig.manager.checkUpcomingMeetings();
        rig.manager.checkUpcomingMeetings(); // overlapping check
        QVERIFY(rig.remindersSettled(notifications));
        QCOMPARE(rig.banners.size(), reminded ? 1 : 0);
        rig.now = rig.now.addSecs(30);
        rig.manager.checkUpcomingMeetings();
        QVERIFY(rig.remindersSettled(notifications));
        QCOMPARE(rig.banners.size(), (reminded || (secondsAhead - 30 > 0 && secondsAhead - 30 <= 120)) ? 1 : 0);
    }

    void allDayEventsAreNotReminded()
    {
        FakeNotificationServer server({QStringLiteral("body")});
        Rig rig;
        NotificationService notifications(new FreedesktopNotifications());
        rig.manager.setNotificationService(&notifications);
        rig.stored("holiday", rig.now.addSecs(60))->setIsAllDay(true);
        rig.manager.checkUpcomingMeetings();
        QVERIFY(rig.remindersSettled(notifications));
        QVERIFY(rig.banners.isEmpty());
        QVERIFY(rig.manager.notifiedEventIds().isEmpty());
    }

    void notificationOrBanner_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("notified");
        QTest::newRow("actions") << QStringList{"actions", "body"} << false << true;
        QTest::newRow("no actions") << QStringList{"body"} << false << false;
        QTest::newRow("refused Notify") << QStringList{"actions", "body"} << true << false;
    }

    void notificationOrBanner()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(bool, failing);
        QFETCH(bool, notified);
        FakeNotificationServer server(capabilities);
        server.setFailingNotify(failing);
        Rig rig;
        NotificationService notifications(new FreedesktopNotifications());
        notifications.registerCategories();
        rig.manager.setNotificationService(&notifications);
        CalendarEvent *event = rig.stored("m", rig.now.addSecs(100));
        rig.manager.checkUpcomingMeetings();
        QVERIFY(
            TestWaits::until([&] { return !rig.banners.isEmpty() || (notified && !server.notifyCalls().isEmpty()); }));
        QVERIFY(rig.remindersSettled(notifications));
        QCOMPARE(rig.banners.size(), notified ? 0 : 1);
        if (notified) {
            const auto call = server.notifyCalls().first();
            QCOMPARE(call.summary, QStringLiteral("Meeting starting soon"));
            QVERIFY(call.body.startsWith(QStringLiteral("Starts at ")));
            QVERIFY(call.body.endsWith(QStringLiteral("\nm")));
            QVERIFY(call.actions.contains(NotificationService::kOpenNoteAction));
        } else {
            QCOMPARE(rig.banners.first().eventId, event->id());
            QCOMPARE(rig.banners.first().meetingTitle, QStringLiteral("m"));
            QVERIFY(!rig.banners.first().timeText.isEmpty());
        }
    }

    void answeringAReminderJoinsTheMeeting_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("frontDelay");
        QTest::addColumn<int>("recordDelay");
        QTest::newRow("https") << "https://meet.example.com/abc" << true << 1500 << 2000;
        QTest::newRow("http") << "http://meet.example.com/abc" << true << 1500 << 2000;
        QTest::newRow("tel") << "tel:+34600000000" << false << 1500 << 2000;
        QTest::newRow("file") << "file:///etc/passwd" << false << 1500 << 2000;
        QTest::newRow("none") << "" << false << 0 << 500;
    }

    void answeringAReminderJoinsTheMeeting()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QFETCH(int, frontDelay);
        QFETCH(int, recordDelay);
        Rig rig;
        rig.record->setCalendarSyncEnabled(false); // no Google read before the note
        CalendarEvent *event = rig.stored("m", rig.now.addSecs(100));
        if (!link.isEmpty())
            event->setMeetingLink(link);
        rig.manager.handleMeetingReminder(event->id());
        QCOMPARE(rig.opened.size(), opens ? 1 : 0);
        QVERIFY(event->linkedNote());
        QCOMPARE(rig.state.selectedNote(), event->linkedNote());
        QVERIFY(rig.state.isNoteMaximized());
        QCOMPARE(rig.placedRightThird, 1);
        QCOMPARE(rig.scheduled.size(), 2);
        QCOMPARE(rig.scheduled.at(0).first, frontDelay);
        QCOMPARE(rig.scheduled.at(1).first, recordDelay);
        QVERIFY(!rig.state.pendingAutoTranscription());
        rig.runScheduled();
        QCOMPARE(rig.broughtToFront, 1);
        QVERIFY(rig.state.pendingAutoTranscription());

        // An event that is gone does nothing.
        rig.manager.handleMeetingReminder(QUuid::createUuid());
        QCOMPARE(rig.placedRightThird, 1);
    }

    void timersRunAtTheirIntervals()
    {
        CalendarSyncManager manager;
        QVERIFY(!manager.isSyncTimerActive());
        manager.startSyncTimer();
        manager.startMeetingCheckTimer();
        QVERIFY(manager.isSyncTimerActive());
        QVERIFY(manager.isMeetingCheckTimerActive());
        QCOMPARE(CalendarSyncManager::kSyncIntervalMs, 1800 * 1000);
        QCOMPARE(CalendarSyncManager::kMeetingCheckIntervalMs, 30 * 1000);
    }
};

QUILLET_MADRID_TEST_MAIN(TestCalendarSync)
#include "tst_calendarsync.moc"
