#include "TestStore.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "shell/AppState.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

namespace {

// A Secret Service that takes every request and answers none until released.
class SilentKeychain : public InMemoryKeychainBackend
{
public:
    KeychainResult read(const QString &service, const QString &account) override
    {
        ++m_waiting;
        m_answer.acquire();
        m_answer.release();
        return InMemoryKeychainBackend::read(service, account);
    }
    void answer() { m_answer.release(); }
    int waiting() const { return m_waiting; }

private:
    QSemaphore m_answer;
    std::atomic<int> m_waiting = 0;
};

} // namespace

class TestStartupKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window paints while the keychain keeps silent; the tokens, and what
    // depends on them, follow when it answers.
    void theWindowDoesNotWaitForTheKeychain()
    {
        auto keychain = std::make_shared<SilentKeychain>();
        KeychainStore::setBackend(keychain);
        InMemoryKeychainBackend &items = *keychain;
        items.write(GoogleTokenStore::keychainService(), QStringLiteral("accessToken"), "ya29.token");
        items.write(GoogleTokenStore::keychainService(), QStringLiteral("refreshToken"), "1//refresh");

        TestStore store;
        auto *settings = new AppSettings;
        settings->setGoogleEmail(QStringLiteral("ana@example.com"));
        store.context()->insert(settings);
        QVERIFY(store.context()->save());
        Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
        AppState state(preferences);
        QuilletApp app(store.container(), &state);
        QSignalSpy painted(app.mainWindow(), &MainWindow::firstPainted);
        QSignalSpy tokensChanged(settings, &AppSettings::googleAccessTokenChanged);

        app.start({});
        QVERIFY(TestWaits::another(painted));
        QTRY_COMPARE(keychain->waiting(), 1); // asked after the first paint, and still silent
        QVERIFY(!GoogleTokenStore::shared().isLoaded());
        QVERIFY(!settings->isGoogleConnected());
        QVERIFY(app.mainWindow()->isVisible());

        keychain->answer();
        QTRY_VERIFY(GoogleTokenStore::shared().isLoaded());
        QCOMPARE(tokensChanged.size(), 1);
        QVERIFY(settings->isGoogleConnected());
        QCOMPARE(settings->googleRefreshToken(), std::optional<QString>(QStringLiteral("1//refresh")));
        GoogleTokenStore::shared().waitForWrites();
        KeychainStore::setBackend(nullptr);
    }
};

QTEST_MAIN(TestStartupKeychain)
#include "tst_startupkeychain.moc"
