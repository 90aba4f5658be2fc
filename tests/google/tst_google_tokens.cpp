/*
 * Checks where Google sign-in data ends up when it is set through AppSettings. Values go in
 * through the record's setters and are then looked at from three sides: the raw SQLite column, the
 * keychain item, and a record fetched after the store is reopened. The in-memory keychain is
 * installed once before the tests, and GoogleTokenStore::shared() is one object for the whole
 * process, so the tests share token state. Keychain writes have to be waited for before the
 * keychain is read directly.
 */
#include "TestStore.h"
#include "model/AppSettings.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"

#include <QSignalSpy>
#include <sqlite3.h>

namespace {

// The raw column value, read past the store.
QString storedColumn(const QString &path, const char *column)
{
    sqlite3 *db = nullptr;
    // The two markers keep outcomes apart: "<no row>" remains if opening, preparing or stepping
    // fails, "<null>" means SQL NULL, and an empty string stays empty.
    QString value = QStringLiteral("<no row>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = QByteArray("SELECT \"") + column + "\" FROM AppSettings";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                ? QStringLiteral("<null>")
                : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    // SQLite can hand back a handle even when opening fails, so the close stands outside the
    // branch. The statement is finalized first because an unfinalized one keeps the connection
    // from closing.
    sqlite3_close(db);
    return value;
}

} // namespace

class TestGoogleTokens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_keychain = std::make_shared<InMemoryKeychainBackend>();
        KeychainStore::setBackend(m_keychain);
    }

    void tokensLiveInTheKeychainNotTheStore()
    {
        TestStore store;
        auto *settings = new AppSettings;
        store.context()->insert(settings);
        QSignalSpy changed(settings, &AppSettings::googleAccessTokenChanged);
        settings->setGoogleAccessToken(QStringLiteral("ya29.secret"));
        settings->setGoogleRefreshToken(QStringLiteral("1//refresh"));
        settings->setGoogleEmail(QStringLiteral("ana@example.com"));
        // One signal for three setters: the refresh token and the e-mail must not announce an
        // access token change.
        QCOMPARE(changed.size(), 1);
        QVERIFY(settings->isGoogleConnected());
        QVERIFY(store.context()->save());

        QCOMPARE(storedColumn(store.path(), "googleAccessToken"), QStringLiteral("<null>"));
        QCOMPARE(storedColumn(store.path(), "googleRefreshToken"), QStringLiteral("<null>"));
        QCOMPARE(storedColumn(store.path(), "googleEmail"), QStringLiteral("ana@example.com"));

        GoogleTokenStore::shared().waitForWrites();
        const KeychainStore keychain(GoogleTokenStore::keychainService());
        QCOMPARE(keychain.read(QStringLiteral("accessToken")), std::optional<QString>(QStringLiteral("ya29.secret")));

        // A later start reads them back from the keychain.
        GoogleTokenStore::shared().setAccessToken(std::nullopt);
        // The removal has to finish before the direct write below, or it could land afterwards and
        // delete the new item. load() then has to find the value in the keychain itself.
        GoogleTokenStore::shared().waitForWrites();
        keychain.write(QStringLiteral("accessToken"), QStringLiteral("ya29.secret"));
        GoogleTokenStore::shared().load();
        QVERIFY(store.reopen());
        AppSettings *loaded = store.context()->fetch<AppSettings>().first();
        QCOMPARE(loaded->googleAccessToken(), std::optional<QString>(QStringLiteral("ya29.secret")));
        QCOMPARE(loaded->googleRefreshToken(), std::optional<QString>(QStringLiteral("1//refresh")));
    }

    void clearingATokenRemovesTheItem()
    {
        AppSettings settings;
        settings.setGoogleAccessToken(QStringLiteral("t"));
        settings.setGoogleAccessToken(std::nullopt);
        GoogleTokenStore::shared().waitForWrites();
        QCOMPARE(KeychainStore(GoogleTokenStore::keychainService()).read(QStringLiteral("accessToken")), std::nullopt);
        QVERIFY(!settings.isGoogleConnected());
    }

private:
    std::shared_ptr<InMemoryKeychainBackend> m_keychain;
};

QTEST_GUILESS_MAIN(TestGoogleTokens)
#include "tst_google_tokens.moc"
