#include "TestStore.h"
#include "google/GoogleAccountRecorder.h"
#include "google/GoogleAuthService.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "settings/widgets/IntegrationsSettingsView.h"
#include "shell/AnalyticsService.h"
#include "shell/CurrentSettings.h"
#include "shell/NotificationBus.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>

using namespace Qt::StringLiterals;

class TestIntegrationsSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        Translations::install(QLocale(QLocale::English));
        // Events are only built, never sent, in this build; a token makes them built.
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        AnalyticsService::shared().initialize();
    }

    void signInAndDisconnectWithTheWindowClosed();
    void calendarSwitchFollowsTheRecord();
};

namespace {

const QVariantMap kSignIn{
    {"accessToken", "access"}, {"refreshToken", "refresh"}, {"email", "ada@example.com"}, {"expiresIn", 3600}};

} // namespace

void TestIntegrationsSettings::signInAndDisconnectWithTheWindowClosed()
{
    TestStore store;
    GoogleAccountRecorder recorder(store.context());
    QVERIFY(store.context()->fetch<AppSettings>().isEmpty());
    QSignalSpy analytics(&AnalyticsService::shared(), &AnalyticsService::eventPrepared);
    NotificationBus::shared().post(NotificationName::GoogleAuthCompleted, kSignIn);
    // The connection is reported, then the address becomes the identity.
    const auto connectedEvents = [&analytics] {
        return std::count_if(analytics.cbegin(), analytics.cend(), [](const QList<QVariant> &event) {
            return event.at(0).toString() == u"google_connected"_s;
        });
    };
    QTRY_COMPARE(connectedEvents(), 1);
    AppSettings *settings = CurrentSettings::settings(store.context());
    QCOMPARE(store.context()->fetch<AppSettings>().size(), 1);
    QCOMPARE(settings->googleEmail(), std::optional<QString>(u"ada@example.com"_s));
    QVERIFY(settings->calendarSyncEnabled());
    QCOMPARE(GoogleTokenStore::shared().accessToken(), std::optional<QString>(u"access"_s));
    QVERIFY(!store.context()->hasChanges());

    NotificationBus::shared().post(NotificationName::GoogleAuthDisconnected);
    QVERIFY(!settings->googleEmail());
    QVERIFY(!settings->calendarSyncEnabled());
    QVERIFY(!GoogleTokenStore::shared().accessToken());
    QVERIFY(!GoogleTokenStore::shared().refreshToken());
    QVERIFY(!store.context()->hasChanges());
}

void TestIntegrationsSettings::calendarSwitchFollowsTheRecord()
{
    TestStore store;
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(u"Quillet.conf"_s));
    ServiceSettings services(preferences);
    GoogleAuthService auth(services);
    GoogleAccountRecorder recorder(store.context());
    IntegrationsSettingsView view(auth, store.context());
    view.show();
    auto *calendar = view.findChild<QCheckBox *>(u"syncCalendar"_s);
    QVERIFY(!calendar->isEnabled());
    QVERIFY(!calendar->isChecked());

    NotificationBus::shared().post(NotificationName::GoogleAuthCompleted, kSignIn);
    QVERIFY(calendar->isEnabled());
    QVERIFY(calendar->isChecked());
    calendar->click();
    QVERIFY(!CurrentSettings::settings(store.context())->calendarSyncEnabled());
    QVERIFY(!store.context()->hasChanges());

    NotificationBus::shared().post(NotificationName::GoogleAuthDisconnected);
    QVERIFY(!calendar->isEnabled());
}

QTEST_MAIN(TestIntegrationsSettings)
#include "tst_integrationssettings.moc"
