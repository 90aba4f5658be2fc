/*
 * Checks where a service setting gets its value and which addresses url() lets through. A set
 * environment variable beats a stored preference, and with neither the setting is empty or, for
 * the public endpoints, a built-in address. init() gives each test its own preferences file in a
 * new temporary folder, so nothing stored carries over. The environment belongs to the whole
 * process, so cleanup() has to remove the variables the tests set.
 */
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"

#include <QTemporaryDir>
#include <QTest>

using Setting = ServiceSettings::Setting;

class TestServiceSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Built in order of dependence: the folder, the preferences file inside it, then the
        // settings that read through those preferences.
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
        m_settings = std::make_unique<ServiceSettings>(*m_preferences);
    }
    void cleanup()
    {
        // Runs after a failed check too, so a variable set by one test cannot decide the value
        // seen by the next.
        qunsetenv("QUILLET_AI_PROXY_URL");
        qunsetenv("QUILLET_AI_PROXY_KEY");
    }

    void namesFollowOneRule()
    {
        QCOMPARE(ServiceSettings::name(Setting::AiProxyUrl), QStringLiteral("AI_PROXY_URL"));
        QCOMPARE(ServiceSettings::preferenceKey(Setting::AiProxyKey), QStringLiteral("services/AI_PROXY_KEY"));
        QCOMPARE(ServiceSettings::environmentVariable(Setting::AiProxyKey), QStringLiteral("QUILLET_AI_PROXY_KEY"));
    }

    void secretsAreEmptyByDefault_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::newRow("AI proxy") << Setting::AiProxyUrl;
        QTest::newRow("AI key") << Setting::AiProxyKey;
        QTest::newRow("analytics token") << Setting::AnalyticsToken;
        QTest::newRow("feed") << Setting::NotificationsUrl;
        QTest::newRow("feed key") << Setting::NotificationsAnonKey;
        QTest::newRow("feed secret") << Setting::NotificationsAppSecret;
        QTest::newRow("updates") << Setting::UpdateFeedUrl;
        QTest::newRow("support") << Setting::SupportUrl;
        QTest::newRow("website") << Setting::WebsiteUrl;
        QTest::newRow("video key") << Setting::YouTubeApiKey;
        QTest::newRow("Google client") << Setting::GoogleClientId;
        QTest::newRow("Google secret") << Setting::GoogleClientSecret;
    }
    void secretsAreEmptyByDefault()
    {
        QFETCH(Setting, setting);
        // For a key url() is empty even with a value set, as keysHaveNoAddress() shows, so in the
        // key rows this is the check that counts.
        QVERIFY(!m_settings->isConfigured(setting));
        QVERIFY(m_settings->url(setting).isEmpty());
    }

    void publicEndpointsHaveHttpsDefaults()
    {
        QCOMPARE(m_settings->url(Setting::GoogleApiUrl, QStringLiteral("/calendar/v3")),
                 QUrl(QStringLiteral("https://www.googleapis.com/calendar/v3")));
        // Only the scheme is compared here, so the host of this default may change without
        // breaking the test.
        QCOMPARE(m_settings->url(Setting::GeminiLiveUrl).scheme(), QStringLiteral("wss"));
    }

    void value_data()
    {
        QTest::addColumn<QString>("preference");   // empty: not stored
        QTest::addColumn<QVariant>("environment"); // invalid: not set
        QTest::addColumn<QString>("expected");

        QTest::newRow("neither") << QString() << QVariant() << QString();
        QTest::newRow("preference") << QStringLiteral("k-pref") << QVariant() << QStringLiteral("k-pref");
        QTest::newRow("environment") << QString() << QVariant(QStringLiteral("k-env")) << QStringLiteral("k-env");
        QTest::newRow("environment wins")
            << QStringLiteral("k-pref") << QVariant(QStringLiteral("k-env")) << QStringLiteral("k-env");
        // A variable that is set but empty still hides the stored "k-pref". QVariant(QString()) is
        // valid although its string is null, which sets this row apart from "neither".
        QTest::newRow("empty environment wins") << QStringLiteral("k-pref") << QVariant(QString()) << QString();
    }
    void value()
    {
        QFETCH(QString, preference);
        QFETCH(QVariant, environment);
        QFETCH(QString, expected);
        if (!preference.isEmpty())
            m_settings->setValue(Setting::AiProxyKey, preference);
        if (environment.isValid())
            qputenv("QUILLET_AI_PROXY_KEY", environment.toString().toUtf8());
        QCOMPARE(m_settings->value(Setting::AiProxyKey), expected);
    }

    void preferenceIsStoredInServicesGroup()
    {
        m_settings->setValue(Setting::AiProxyUrl, QStringLiteral("https://proxy.example"));
        // Read through a second Preferences on the same file name, with the key written out in
        // full, so the group and the name are checked without going through ServiceSettings.
        QCOMPARE(Preferences(m_preferences->fileName()).stringValue(QStringLiteral("services/AI_PROXY_URL")),
                 QStringLiteral("https://proxy.example"));
    }

    void isAllowedAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("https") << QStringLiteral("https://proxy.example/api") << true;
        QTest::newRow("wss") << QStringLiteral("wss://live.example") << true;
        QTest::newRow("http elsewhere") << QStringLiteral("http://proxy.example") << false;
        QTest::newRow("http loopback with port") << QStringLiteral("http://127.0.0.1:8123") << true;
        QTest::newRow("ws loopback with port") << QStringLiteral("ws://127.0.0.1:8123/ws") << true;
        QTest::newRow("http loopback without port") << QStringLiteral("http://127.0.0.1") << false;
        QTest::newRow("http localhost") << QStringLiteral("http://localhost:8123") << false;
        // The host here is "127.0.0.1.example", which a plain prefix comparison would accept.
        QTest::newRow("loopback look-alike") << QStringLiteral("http://127.0.0.1.example:80") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://files.example") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("no host") << QStringLiteral("https://") << false;
        // Without a scheme QUrl reads this as a relative path, so it has neither scheme nor host.
        QTest::newRow("not a URL") << QStringLiteral("proxy.example") << false;
    }
    void isAllowedAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(ServiceSettings::isAllowedAddress(QUrl(address)), allowed);
    }

    void refusedAddressCountsAsNotConfigured()
    {
        qputenv("QUILLET_AI_PROXY_URL", "http://proxy.example");
        // Has to come before the call that logs. QTest also fails the test if the message never
        // arrives, so the warning itself is checked.
        QTest::ignoreMessage(QtWarningMsg, "Service setting AI_PROXY_URL is not an https address and is ignored");
        QVERIFY(m_settings->url(Setting::AiProxyUrl).isEmpty());
    }

    void testServerThroughEnvironment()
    {
        // The slash ending the base and the one starting the path become a single slash in the
        // result.
        qputenv("QUILLET_AI_PROXY_URL", "http://127.0.0.1:5000/");
        QCOMPARE(m_settings->url(Setting::AiProxyUrl, QStringLiteral("/api/v1/ai/chat")),
                 QUrl(QStringLiteral("http://127.0.0.1:5000/api/v1/ai/chat")));
    }

    void keysHaveNoAddress()
    {
        // The value would pass as an address, so the empty result comes from the kind of setting
        // and not from its text.
        qputenv("QUILLET_AI_PROXY_KEY", "https://looks.like/an/address");
        QVERIFY(m_settings->url(Setting::AiProxyKey).isEmpty());
    }

private:
    // Members are destroyed in reverse order, so the settings go first and the folder last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<ServiceSettings> m_settings;
};

QTEST_GUILESS_MAIN(TestServiceSettings)
#include "tst_servicesettings.moc"
