#include "LocalHttpServer.h"
#include "TestWaits.h"
#include "app/AppUpdater.h"
#include "app/SupportPage.h"
#include "app/widgets/AboutPanel.h"
#include "platform/AppVersion.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/Translations.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using Outcome = UpdateCheckResult::Outcome;

Q_DECLARE_METATYPE(HttpReply)

// The update check against a feed on a local server, and the support page
// address; both read their addresses from the service settings.
class TestAppUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        qunsetenv("QUILLET_UPDATE_FEED_URL");
        qunsetenv("QUILLET_SUPPORT_URL");
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
        m_settings = std::make_unique<ServiceSettings>(*m_preferences);
    }
    void cleanup()
    {
        m_settings.reset();
        m_preferences.reset();
    }

    void readsTheFeed_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QUrl>("page");
        QTest::newRow("newer") << QByteArray(
            "{\"version\":\"1.3.0\",\"url\":\"https://example.com/get\",\"notes\":\"n\"}")
                               << Outcome::UpdateAvailable << "1.3.0" << QUrl("https://example.com/get");
        QTest::newRow("newer patch") << QByteArray("{\"version\":\"1.2.10\"}") << Outcome::UpdateAvailable << "1.2.10"
                                     << QUrl();
        QTest::newRow("same") << QByteArray("{\"version\":\"1.2.3\"}") << Outcome::UpToDate << "1.2.3" << QUrl();
        QTest::newRow("same, shorter") << QByteArray("{\"version\":\"1.2.3.0\"}") << Outcome::UpToDate << "1.2.3.0"
                                       << QUrl();
        QTest::newRow("older") << QByteArray("{\"version\":\"1.1\"}") << Outcome::UpToDate << "1.1" << QUrl();
        QTest::newRow("page not a web address") << QByteArray("{\"version\":\"2.0\",\"url\":\"file:///bin/sh\"}")
                                                << Outcome::UpdateAvailable << "2.0" << QUrl();
        QTest::newRow("no version") << QByteArray("{\"url\":\"https://example.com\"}") << Outcome::Failed << QString()
                                    << QUrl();
        QTest::newRow("not json") << QByteArray("<rss/>") << Outcome::Failed << QString() << QUrl();
        QTest::newRow("array") << QByteArray("[\"1.3\"]") << Outcome::Failed << QString() << QUrl();
    }
    void readsTheFeed()
    {
        QFETCH(QByteArray, feed);
        QFETCH(Outcome, outcome);
        QFETCH(QString, version);
        QFETCH(QUrl, page);
        const UpdateCheckResult result = AppUpdater::parseFeed(feed, QVersionNumber(1, 2, 3));
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.version, version);
        QCOMPARE(result.downloadPage, page);
        QCOMPARE(result.error.isEmpty(), outcome != Outcome::Failed);
    }

    void aUserCheckReportsEveryOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("newer") << 200 << QByteArray("{\"version\":\"0.9\"}") << Outcome::UpdateAvailable;
        QTest::newRow("same") << 200 << QByteArray("{\"version\":\"0.5.0\"}") << Outcome::UpToDate;
        QTest::newRow("not found") << 404 << QByteArray("{\"version\":\"0.9\"}") << Outcome::Failed;
        QTest::newRow("server error") << 500 << QByteArray() << Outcome::Failed;
        QTest::newRow("too large") << 200 << QByteArray(AppUpdater::kMaximumFeedSize + 1, ' ') << Outcome::Failed;
    }
    void aUserCheckReportsEveryOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Outcome, outcome);
        LocalHttpServer server;
        server.setResponse(status, body);
        m_settings->setValue(ServiceSettings::Setting::UpdateFeedUrl,
                             server.url(QStringLiteral("/feed.json")).toString());
        AppUpdater updater(*m_settings, QStringLiteral("0.5.0"));
        QVERIFY(updater.isConfigured());
        QSignalSpy finished(&updater, &AppUpdater::checkFinished);
        updater.checkForUpdates(true);
        QVERIFY(updater.isChecking());
        QVERIFY(TestWaits::until([&finished] { return !finished.isEmpty(); }));
        const auto result = finished.constFirst().constFirst().value<UpdateCheckResult>();
        QCOMPARE(result.outcome, outcome);
        QVERIFY(result.userInitiated);
        QCOMPARE(server.requestLines().constFirst(), QByteArray("GET /feed.json HTTP/1.1"));
    }

    // Why a check failed, in the interface's language.
    void failuresSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("status"); // 0: no server answers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("English, status") << "en" << 404 << QByteArray() << "The update feed answered with status 404.";
        QTest::newRow("Spanish, status") << "es" << 500 << QByteArray()
                                         << "El canal de actualizaciones respondió con el estado 500.";
        QTest::newRow("Spanish, too large") << "es" << 200 << QByteArray(AppUpdater::kMaximumFeedSize + 1, ' ')
                                            << "El canal de actualizaciones es demasiado grande.";
        QTest::newRow("Spanish, not a feed")
            << "es" << 200 << QByteArray("<rss/>") << "No se pudo leer el canal de actualizaciones.";
        QTest::newRow("Spanish, no server") << "es" << 0 << QByteArray() << "El servidor rechazó la conexión.";
    }
    void failuresSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        LocalHttpServer server;
        server.setResponse(status, body);
        m_settings->setValue(ServiceSettings::Setting::UpdateFeedUrl,
                             server.url(QStringLiteral("/feed.json")).toString());
        if (status == 0)
            server.close();
        QVERIFY(Translations::install(QLocale(language)));
        AppUpdater updater(*m_settings, QStringLiteral("0.5.0"));
        QSignalSpy finished(&updater, &AppUpdater::checkFinished);
        updater.checkForUpdates(true);
        const bool answered = TestWaits::until([&finished] { return !finished.isEmpty(); });
        Translations::install(QLocale(QLocale::English));
        QVERIFY(answered);
        const auto result = finished.constFirst().constFirst().value<UpdateCheckResult>();
        QCOMPARE(result.outcome, Outcome::Failed);
        QCOMPARE(result.error, error);
    }

    // A feed without end stops at the feed's size limit, and one that trickles at the check's deadline: the
    // check fails and says why.
    void aFeedEndsAtItsLimits_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<QString>("error");
        QTest::newRow("without end") << HttpReply::endless(200, QByteArray(4096, ' '), std::chrono::milliseconds(0))
                                            .endingAfter(2 * AppUpdater::kMaximumFeedSize)
                                     << int(AppUpdater::kAnswerDeadline.count()) << "The update feed is too large.";
        QTest::newRow("trickling") << HttpReply::endless(200, " ", std::chrono::milliseconds(20)) << 300
                                   << "The server did not answer in time.";
    }
    void aFeedEndsAtItsLimits()
    {
        QFETCH(HttpReply, reply);
        QFETCH(int, deadlineMs);
        QFETCH(QString, error);
        LocalHttpServer server;
        server.setFallback(reply);
        m_settings->setValue(ServiceSettings::Setting::UpdateFeedUrl,
                             server.url(QStringLiteral("/feed.json")).toString());
        QVERIFY(Translations::install(QLocale(QLocale::English)));
        AppUpdater updater(*m_settings, QStringLiteral("0.5.0"));
        updater.setAnswerDeadline(std::chrono::milliseconds(deadlineMs));
        QSignalSpy finished(&updater, &AppUpdater::checkFinished);
        updater.checkForUpdates(true);
        QVERIFY(TestWaits::until([&finished] { return !finished.isEmpty(); }));
        const auto result = finished.constFirst().constFirst().value<UpdateCheckResult>();
        QCOMPARE(result.outcome, Outcome::Failed);
        QCOMPARE(result.error, error);
        QVERIFY(!updater.isChecking());
        QVERIFY(TestWaits::until([&server] { return server.openConnections() == 0; }));
    }

    void automaticChecksAnnounceANewVersionOnce()
    {
        LocalHttpServer server;
        server.setResponse(200, "{\"version\":\"0.9\"}");
        m_settings->setValue(ServiceSettings::Setting::UpdateFeedUrl, server.url().toString());
        AppUpdater updater(*m_settings, QStringLiteral("0.5.0"));
        QSignalSpy finished(&updater, &AppUpdater::checkFinished);
        updater.checkForUpdates(false);
        QVERIFY(TestWaits::until([&finished] { return !finished.isEmpty(); }));
        QVERIFY(!finished.constFirst().constFirst().value<UpdateCheckResult>().userInitiated);
        updater.checkForUpdates(false);
        QVERIFY(TestWaits::until([&] { return server.requestLines().size() == 2; }));
        QVERIFY(TestWaits::until([&] { return !updater.isChecking(); }));
        QCOMPARE(finished.size(), 1);

        // Nothing new, or a failure: automatic checks stay quiet.
        server.setResponse(200, "{\"version\":\"0.5.0\"}");
        updater.checkForUpdates(false);
        QVERIFY(TestWaits::until([&] { return !updater.isChecking(); }));
        server.setResponse(500, "");
        updater.checkForUpdates(false);
        QVERIFY(TestWaits::until([&] { return !updater.isChecking(); }));
        QCOMPARE(finished.size(), 1);
    }

    void withoutAFeedNothingIsChecked_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::newRow("not configured") << QString();
        QTest::newRow("plain http elsewhere") << "http://example.com/feed.json";
    }
    void withoutAFeedNothingIsChecked()
    {
        QFETCH(QString, feed);
        if (!feed.isEmpty())
            m_settings->setValue(ServiceSettings::Setting::UpdateFeedUrl, feed);
        AppUpdater updater(*m_settings, QStringLiteral("0.5.0"));
        QVERIFY(!updater.isConfigured());
        updater.start();
        QVERIFY(!updater.isStarted());
        updater.checkForUpdates(true);
        QVERIFY(!updater.isChecking());
    }

    // One version: the one Settings shows is the one the updater compares a feed with, the About panel
    // shows and the AppStream metadata carries; a feed offering it announces nothing.
    void oneVersionEverywhere()
    {
        QCOMPARE(AppVersion::text(), QStringLiteral("1.0.0"));
        QCOMPARE(AppUpdater::shared().currentVersion(), QVersionNumber(1, 0, 0));
        const UpdateCheckResult same =
            AppUpdater::parseFeed(R"({"version":"1.0.0"})", AppUpdater::shared().currentVersion());
        QCOMPARE(same.outcome, Outcome::UpToDate);
        const UpdateCheckResult newer =
            AppUpdater::parseFeed(R"({"version":"1.0.1"})", AppUpdater::shared().currentVersion());
        QCOMPARE(newer.outcome, Outcome::UpdateAvailable);

        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        AboutPanel about;
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("version"))->text(), QStringLiteral("Version 1.0.0"));

        QFile metainfo(QStringLiteral(QUILLET_METAINFO));
        QVERIFY2(metainfo.open(QIODevice::ReadOnly), qPrintable(metainfo.fileName()));
        QXmlStreamReader xml(&metainfo);
        QStringList releases;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"release")
                releases.append(xml.attributes().value(QStringLiteral("version")).toString());
        }
        QVERIFY(!xml.hasError());
        QCOMPARE(releases.value(0), AppVersion::text());
    }

    void theSupportPageCarriesTheDeviceIdentifier()
    {
        QVERIFY(SupportPage::url(*m_settings, QStringLiteral("abc")).isEmpty());
        m_settings->setValue(ServiceSettings::Setting::SupportUrl, QStringLiteral("https://quillet.example/support/"));
        QCOMPARE(SupportPage::url(*m_settings, QStringLiteral("0f1e")),
                 QUrl(QStringLiteral("https://quillet.example/support/?d=0f1e")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<ServiceSettings> m_settings;
};

QTEST_MAIN(TestAppUpdater)
#include "tst_appupdater.moc"
