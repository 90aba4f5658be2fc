/*
 * Drives the meeting banner and the Google settings section as real widgets, finding their parts
 * by object name and clicking their buttons. Banner tests cover placement, replacement, the
 * one-time action and the timed dismissal. Section tests build a fixture of preferences, auth
 * service and database, put it into a state, and then create the section, which reads that state
 * as it is built. The keychain backend and the installed language are shared by the whole process,
 * so a test that switches the language sets it back.
 */
#include "FakeGoogle.h"
#include "MissingRig.h"
#include "TestStore.h"
#include "google/GoogleAccountRecorder.h"
#include "google/GoogleAuthService.h"
#include "google/widgets/GoogleSettingsSection.h"
#include "google/widgets/MeetingNotificationBanner.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "shell/NotificationBus.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestGoogleWidgets : public QObject
{
    Q_OBJECT

private:
    // Member order matters: the preferences path comes from the directory, the settings refer to
    // the preferences, the auth service to the settings, and the recorder takes the database's
    // context. Destruction runs in reverse, so each goes before what it was built on.
    struct Section
    {
        QTemporaryDir dir;
        Preferences preferences{dir.filePath(QStringLiteral("Quillet.conf"))};
        ServiceSettings settings{preferences};
        GoogleAuthService auth{settings};
        TestStore db;
        AppSettings *record = new AppSettings;
        GoogleAccountRecorder recorder{db.context()};

        Section() { db.context()->insert(record); }
        QString status(GoogleSettingsSection &section)
        {
            return section.findChild<QLabel *>(QStringLiteral("googleStatus"))->text();
        }
        bool shows(GoogleSettingsSection &section, const char *name)
        {
            // isVisibleTo() asks whether the widget would be seen if the section were shown. The
            // tests can therefore check visibility without putting the section on screen, where
            // isVisible() would be false throughout. The name must exist in the section, as the
            // result of findChild() is used directly.
            return section.findChild<QWidget *>(QLatin1String(name))->isVisibleTo(&section);
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        // The tests compare against English texts, so the language is fixed here and not left to
        // the machine's locale.
        Translations::install(QLocale(QStringLiteral("en_US")));
    }

    void bannerFrame_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("frame");
        // The banner sits 20 from the right edge and 10 below the top of the available area: x = 0
        // + 1440 - 360 - 20 = 1060 and y = 25 + 10 = 35. The second row gives x = 1920 + 1280 -
        // 380 = 2820, which shows that the screen's own origin is added.
        QTest::newRow("below a top bar") << QRect(0, 25, 1440, 875) << QRect(1060, 35, 360, 100);
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QRect(2820, 10, 360, 100);
    }

    void bannerFrame()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, frame);
        QCOMPARE(MeetingNotificationBanner::frameFor(available), frame);
    }

    // The icon, the three lines and the two buttons stand at their own places
    // in the 360 by 100 banner, whatever the texts, and a button's title fits
    // its button in both languages.
    void theBannerPartsHaveTheirPlaces_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("meetingTitle");
        QTest::newRow("English, short title") << "en_US"
                                              << "Standup";
        QTest::newRow("Spanish, title longer than its line")
            << "es_ES" << QStringLiteral("Planificación trimestral con todo el equipo de producto y diseño, sala 4");
    }
    void theBannerPartsHaveTheirPlaces()
    {
        QFETCH(QString, language);
        QFETCH(QString, meetingTitle);
        // The language has to be installed before show(), because the qtTrId() arguments are
        // looked up at the moment of that call.
        Translations::install(QLocale(language));
        MeetingNotificationBanner banner;
        banner.show(QUuid::createUuid(), qtTrId("notification.meetingStartingSoon"), meetingTitle,
                    qtTrId("notification.startsAt").arg(QStringLiteral("10:00")), [] {});
        QWidget *window = banner.window();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(360, 100));
        const QList<std::pair<const char *, QRect>> places{
            {"icon", QRect(12, 30, 40, 40)},          {"headline", QRect(60, 12, 290, 20)},
            {"meetingTitle", QRect(60, 34, 290, 16)}, {"timeText", QRect(60, 52, 290, 14)},
            {"openNote", QRect(60, 68, 120, 24)},     {"dismiss", QRect(185, 68, 80, 24)}};
        for (const auto &[name, frame] : places) {
            auto *part = window->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(part, name);
            // geometry() is relative to the parent widget, so these rectangles hold wherever the
            // banner stands on the screen.
            QCOMPARE(part->geometry(), frame);
        }
        auto *title = window->findChild<QLabel *>("meetingTitle");
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
        // A shortened title ends in one extra character for the cut. With that character chopped
        // off, the rest must be the beginning of the full title, so text may be lost only at the
        // end. The second half accepts a title shown whole.
        QVERIFY(meetingTitle.startsWith(title->text().chopped(1)) || title->text() == meetingTitle);
        for (const char *name : {"openNote", "dismiss"}) {
            auto *button = window->findChild<QPushButton *>(QLatin1String(name));
            // The 12 is room kept beside the text: a title may be at most 108 wide in the 120 wide
            // "openNote" button and at most 68 in the 80 wide "dismiss" button.
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 12 <= button->width(),
                     qPrintable(button->text()));
        }
        // Later tests expect English texts, and the installed language outlives this test.
        Translations::install(QLocale(QStringLiteral("en_US")));
    }

    void aNewBannerReplacesTheOneShown()
    {
        MeetingNotificationBanner banner;
        int firstRuns = 0;
        banner.show(QUuid::createUuid(), "Meeting starting soon", "First", "Starts at 10:00", [&] { ++firstRuns; });
        // The QPointer turns null when the window is destroyed. The check right after the second
        // show() therefore demands that the old window is already gone by then, not merely hidden
        // or waiting for deletion.
        QPointer<QWidget> first = banner.window();
        QVERIFY(first);
        // A reminder must not take the keyboard focus from the window the user is typing in, yet
        // has to stay above it.
        QVERIFY(first->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QUuid second = QUuid::createUuid();
        banner.show(second, "Meeting starting soon", "Second\nline", "Starts at 10:05", [] {});
        QVERIFY(!first);
        QCOMPARE(banner.currentEventId(), second);
        QVERIFY(banner.isDismissPending());
        // The line break in the title becomes a space, since the title has a single line. Plain
        // text format keeps markup in a meeting title from being rendered.
        QCOMPARE(banner.window()->findChild<QLabel *>("meetingTitle")->text(), QStringLiteral("Second line"));
        QCOMPARE(banner.window()->findChild<QLabel *>("meetingTitle")->textFormat(), Qt::PlainText);
        // Being replaced is not the same as being opened: the first banner's action must not run.
        QCOMPARE(firstRuns, 0);
    }

    void openNoteRunsItsActionOnce()
    {
        MeetingNotificationBanner banner;
        int runs = 0;
        banner.show(QUuid::createUuid(), "Meeting starting soon", "Standup", "Starts at 10:00", [&] { ++runs; });
        QPushButton *openNote = banner.window()->findChild<QPushButton *>("openNote");
        QPointer<QWidget> window = banner.window();
        openNote->click();
        // The second click uses the same button pointer, so the window has to survive the first
        // click and be deleted later. That is why the banner forgets the window at once, while the
        // QPointer is given time to become null.
        openNote->click();
        QCOMPARE(runs, 1);
        QVERIFY(!banner.window());
        QVERIFY(!banner.currentEventId());
        QVERIFY(!banner.isDismissPending());
        QTRY_VERIFY(!window);
    }

    void theBannerGoesAwayByItself()
    {
        MeetingNotificationBanner banner;
        // A short delay lets the timed dismissal happen well within the waiting time of
        // QTRY_VERIFY, which is five seconds by default.
        banner.setDismissDelay(10);
        int runs = 0;
        banner.show(QUuid::createUuid(), "Meeting starting soon", "Standup", "Starts at 10:00", [&] { ++runs; });
        QTRY_VERIFY(!banner.window());
        // Running out of time closes the banner without running the open action.
        QCOMPARE(runs, 0);
        banner.dismiss(); // nothing shown: harmless
    }

    // On the test rig's PulseAudio server the chime really plays.
    void theBannerChimes()
    {
        QUILLET_REQUIRE_RIG(qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG"),
                            "no PulseAudio test server (scripts/test.sh starts one)");
        MeetingNotificationBanner banner;
        banner.show(QUuid::createUuid(), "Meeting starting soon", "Standup", "Starts at 10:00", [] {});
        // The chime may start after show() has returned, so the check polls for it.
        QTRY_VERIFY(banner.isChimePlaying());
    }

    void sectionStates()
    {
        Section fixture;
        {
            // A copy without Google settings says so in the interface's language.
            GoogleSettingsSection section(fixture.auth, fixture.db.context());
            QVERIFY(fixture.shows(section, "googleNotConfigured"));
            QCOMPARE(section.findChild<QLabel *>(QStringLiteral("googleNotConfigured"))->text(),
                     QStringLiteral("Google sign-in is not set up in this copy of Quillet."));
            QVERIFY(!fixture.shows(section, "connectGoogle"));
            QVERIFY(!fixture.shows(section, "googleConnectedRow"));
        }
        // The first section has gone out of scope by now. The client id is set before the second
        // one is built, so that section starts out configured and offers the connect button.
        fixture.settings.setValue(ServiceSettings::Setting::GoogleClientId, QStringLiteral("id"));
        GoogleSettingsSection section(fixture.auth, fixture.db.context());
        QVERIFY(fixture.shows(section, "connectGoogle"));
        QVERIFY(!fixture.shows(section, "googleNotConfigured"));
        QVERIFY(!fixture.shows(section, "googleProgress"));
        QVERIFY(!fixture.shows(section, "disconnectGoogle"));
        QVERIFY(!fixture.shows(section, "googleError"));
    }

    // No browser for the sign-in page: the section says so, shows the page's address to copy, and offers
    // Connect again beside Cancel.
    void aSignInWithoutABrowserShowsItsAddress()
    {
        Section fixture;
        fixture.settings.setValue(ServiceSettings::Setting::GoogleClientId, QStringLiteral("id"));
        fixture.settings.setValue(ServiceSettings::Setting::GoogleAuthUrl, QStringLiteral("http://127.0.0.1:9/"));
        QList<QUrl> opened;
        bool browserOpens = false;
        // The opener stands in for the desktop's browser. It records each address and returns
        // browserOpens, which it holds by reference, so one flag switches between failure and
        // success. No page is requested, as the address is only stored.
        fixture.auth.setUrlOpener([&](const QUrl &url) {
            opened.append(url);
            return browserOpens;
        });
        GoogleSettingsSection section(fixture.auth, fixture.db.context());
        section.findChild<QPushButton *>(QStringLiteral("connectGoogle"))->click();
        QCOMPARE(opened.size(), 1);
        QVERIFY(fixture.shows(section, "googleError"));
        QCOMPARE(section.findChild<QLabel *>(QStringLiteral("googleError"))->text(),
                 QStringLiteral("Error: No web browser could be opened for the sign-in"));
        QVERIFY(fixture.shows(section, "googleOpenByHand"));
        QVERIFY(fixture.shows(section, "googleSignInAddress"));
        // The full encoding is compared because the address is meant to be copied: the field must
        // hold exactly the address the opener was given.
        QCOMPARE(section.findChild<QLineEdit *>(QStringLiteral("googleSignInAddress"))->text(),
                 opened.first().toString(QUrl::FullyEncoded));
        QVERIFY(fixture.shows(section, "cancelGoogle"));
        QVERIFY(fixture.shows(section, "connectGoogle"));

        // The retry must call the opener again, raising the count from 1 to 2. Once it succeeds,
        // the error and the address disappear and only Cancel is left of the two buttons.
        browserOpens = true;
        section.findChild<QPushButton *>(QStringLiteral("connectGoogle"))->click();
        QCOMPARE(opened.size(), 2);
        QVERIFY(!fixture.shows(section, "googleError"));
        QVERIFY(!fixture.shows(section, "googleSignInAddress"));
        QVERIFY(!fixture.shows(section, "connectGoogle"));
        QVERIFY(fixture.shows(section, "cancelGoogle"));
        // The second sign-in is still waiting here. It is ended while the section and the locals
        // captured by the opener still exist.
        fixture.auth.cancelAuthentication();
    }

    void aStoredSignInIsRestoredAndCanBeEnded()
    {
        Section fixture;
        fixture.settings.setValue(ServiceSettings::Setting::GoogleClientId, QStringLiteral("id"));
        // The record is filled before the section is created, because building the section is what
        // restores the sign-in into the auth service.
        fixture.record->setGoogleAccessToken(QStringLiteral("token"));
        fixture.record->setGoogleEmail(QStringLiteral("ada@example.com"));
        fixture.record->setCalendarSyncEnabled(true);
        GoogleSettingsSection section(fixture.auth, fixture.db.context());
        QVERIFY(fixture.auth.isAuthenticated());
        QCOMPARE(fixture.status(section), QStringLiteral("ada@example.com"));
        QVERIFY(fixture.shows(section, "disconnectGoogle"));
        QVERIFY(fixture.shows(section, "googleConnected"));
        QCOMPARE(section.findChild<QLabel *>(QStringLiteral("googleConnected"))->text(), QStringLiteral("Connected"));
        QVERIFY(!fixture.shows(section, "googleSignInRow"));

        section.findChild<QPushButton *>("disconnectGoogle")->click();
        // The record is checked straight after the click, so disconnecting has to clear it before
        // click() returns. Calendar sync is switched off as well, since it depends on the account.
        QVERIFY(!fixture.record->googleAccessToken());
        QVERIFY(!fixture.record->googleEmail());
        QVERIFY(!fixture.record->calendarSyncEnabled());
        QVERIFY(fixture.shows(section, "connectGoogle"));
    }

    void aFinishedSignInIsStored_data()
    {
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<bool>("stored");
        // The empty refresh token is deliberate: this row still counts as complete, and the empty
        // text must be stored as no token at all.
        const QVariantMap good{{"accessToken", "a"}, {"refreshToken", ""}, {"email", "e@x.com"}, {"expiresIn", 3600}};
        QTest::newRow("complete") << good << true;
        QVariantMap wrongType = good;
        // The same number as text must be refused, so the type of the lifetime is checked and not
        // just its presence.
        wrongType["expiresIn"] = QStringLiteral("3600");
        QTest::newRow("lifetime as text") << wrongType << false;
        QVariantMap missing = good;
        missing.remove("email");
        QTest::newRow("no e-mail") << missing << false;
    }

    void aFinishedSignInIsStored()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(bool, stored);
        Section fixture;
        GoogleSettingsSection section(fixture.auth, fixture.db.context());
        // Posting the notification takes the place of a real sign-in. The results are read right
        // after post() returns, so storing must not wait for the event loop.
        NotificationBus::shared().post(NotificationName::GoogleAuthCompleted, userInfo);
        // An incomplete map must leave neither the e-mail nor calendar sync behind, even though
        // its other values are good.
        QCOMPARE(fixture.record->googleEmail().has_value(), stored);
        QCOMPARE(fixture.record->calendarSyncEnabled(), stored);
        if (stored) {
            QCOMPARE(fixture.record->googleAccessToken(), QStringLiteral("a"));
            QVERIFY(!fixture.record->googleRefreshToken());
            QVERIFY(fixture.record->googleTokenExpiry());
        }
    }
};

QTEST_MAIN(TestGoogleWidgets)
#include "tst_google_widgets.moc"
