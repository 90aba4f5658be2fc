#include "FakeGoogle.h"
#include "TestStore.h"
#include "TestWaits.h"
#include "google/GoogleAuthService.h"
#include "google/GooglePkce.h"
#include "google/GoogleSignInRecord.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/auth/LoopbackRedirect.h"
#include "platform/crypto/CryptoTestSeam.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "shell/NotificationBus.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(QVariantMap)
Q_DECLARE_METATYPE(std::optional<HttpReply>)

namespace {

// The sign-in against the fake: the service opens its page in a "browser"
// that this fixture plays.
struct SignIn
{
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("Quillet.conf"))};
    ServiceSettings settings{preferences};
    FakeGoogle google;
    GoogleAuthService auth{settings};
    QList<QUrl> opened;
    QNetworkAccessManager browser;

    SignIn()
    {
        const QString base = google.baseUrl().toString();
        settings.setValue(ServiceSettings::Setting::GoogleAuthUrl, base);
        settings.setValue(ServiceSettings::Setting::GoogleTokenUrl, base);
        settings.setValue(ServiceSettings::Setting::GoogleApiUrl, base);
        settings.setValue(ServiceSettings::Setting::GoogleClientId, google.clientId);
        settings.setValue(ServiceSettings::Setting::GoogleClientSecret, google.clientSecret);
        auth.setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }

    // One GET without following redirects: the status and the Location.
    std::pair<int, QUrl> get(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = browser.get(request);
        const bool finished = TestWaits::until([reply] { return reply->isFinished(); });
        reply->deleteLater();
        if (!finished)
            return {};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->header(QNetworkRequest::LocationHeader).toUrl()};
    }

    // The page a request to the listener without this sign-in's state gets.
    QString strayPage()
    {
        QUrl redirect(QUrlQuery(opened.last()).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        redirect.setQuery(QStringLiteral("code=4/x&state=forged"));
        QNetworkReply *reply = browser.get(QNetworkRequest(redirect));
        const bool finished = TestWaits::until([reply] { return reply->isFinished(); });
        reply->deleteLater();
        if (!finished)
            return {};
        return QString::fromUtf8(reply->readAll());
    }

    // Opens the sign-in page and follows its redirect to the listener; the
    // redirect address it went to.
    QUrl playBrowser()
    {
        if (opened.isEmpty())
            return {};
        const auto [status, location] = get(opened.last());
        if (status != 302)
            return {};
        const auto [listenerStatus, unused] = get(location);
        Q_UNUSED(unused)
        return listenerStatus == 200 ? location : QUrl();
    }

    bool waitUntilIdle()
    {
        return TestWaits::until([this] { return !auth.isAuthenticating(); });
    }
};

} // namespace

class TestGoogleSignIn : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<InMemoryKeychainBackend> m_keychain;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Translations::install(QLocale(QLocale::English)));
        m_keychain = std::make_shared<InMemoryKeychainBackend>();
        KeychainStore::setBackend(m_keychain);
    }

    void signInHandsOutTheTokens_data()
    {
        QTest::addColumn<bool>("withRefreshToken");
        QTest::newRow("refresh token") << true;
        QTest::newRow("no refresh token") << false;
    }

    void signInHandsOutTheTokens()
    {
        QFETCH(bool, withRefreshToken);
        SignIn signIn;
        signIn.google.issueRefreshToken = withRefreshToken;
        TestStore db;
        auto *record = new AppSettings;
        db.context()->insert(record);
        QList<QVariantMap> completed;
        QObject listener;
        NotificationBus::shared().observe(NotificationName::GoogleAuthCompleted, &listener,
                                          [&](const QVariantMap &info) {
                                              completed.append(info);
                                              GoogleSignInRecord::store(record, info, Date(1000));
                                          });

        signIn.auth.startAuthentication();
        QVERIFY(signIn.auth.isAuthenticating());
        QCOMPARE(signIn.opened.size(), 1);
        const QUrlQuery query(signIn.opened.first());
        const QStringList names = [&] {
            QStringList list;
            for (const auto &item : query.queryItems())
                list << item.first;
            return list;
        }();
        QCOMPARE(names,
                 QStringList({"client_id", "redirect_uri", "response_type", "scope", "access_type", "prompt",
                              "code_challenge", "code_challenge_method", "state"}));
        QVERIFY(signIn.opened.first().toEncoded().contains(
            "scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fcalendar.events.readonly%20https"));
        QVERIFY(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("http://127.0.0.1:")));
        QCOMPARE(QByteArray::fromBase64(query.queryItemValue(QStringLiteral("state")).toLatin1(),
                                        QByteArray::Base64UrlEncoding)
                     .size(),
                 16);

        const QUrl redirect = signIn.playBrowser();
        QVERIFY(redirect.isValid());
        QVERIFY(signIn.waitUntilIdle());
        QVERIFY(signIn.auth.isAuthenticated());
        QCOMPARE(signIn.auth.userEmail(), signIn.google.email);
        QVERIFY(!signIn.auth.lastError());
        QCOMPARE(completed.size(), 1);
        const QVariantMap info = completed.first();
        QCOMPARE(info.value("accessToken").toString(), signIn.google.lastIssuedAccessToken());
        QCOMPARE(info.value("refreshToken").toString(),
                 withRefreshToken ? signIn.google.lastIssuedRefreshToken() : QString());
        QCOMPARE(info.value("email").toString(), signIn.google.email);
        QCOMPARE(info.value("expiresIn").toLongLong(), 3600);

        // The exchange carried the listener's address and the verifier.
        const QUrlQuery form = signIn.google.requests("POST", "/token").first().form();
        QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded),
                 query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QCOMPARE(form.queryItemValue("grant_type"), QStringLiteral("authorization_code"));

        // Stored: the tokens in the keychain, the address and the expiry in the record.
        QCOMPARE(GoogleTokenStore::shared().accessToken(), signIn.google.lastIssuedAccessToken());
        QCOMPARE(GoogleTokenStore::shared().refreshToken().has_value(), withRefreshToken);
        QCOMPARE(record->googleEmail(), signIn.google.email);
        QCOMPARE(record->googleTokenExpiry(), Date(1000 + 3600));
        QVERIFY(record->calendarSyncEnabled());
        GoogleTokenStore::shared().waitForWrites();

        // A second delivery of the same redirect is dropped before any exchange: nothing goes to Google, so
        // no answer can come later.
        signIn.auth.handleCallback(redirect);
        QVERIFY(!signIn.auth.isExchangingCode());
        QVERIFY(!signIn.auth.isAuthenticating());
        QCOMPARE(signIn.google.requests("POST", "/token").size(), 1);
        QCOMPARE(completed.size(), 1);
        QVERIFY(!signIn.auth.lastError());
    }

    // A sign-in page no browser could be opened for is said at once, with its address to open by hand,
    // which still signs in; and the sign-in can be started again.
    void aBrowserThatCannotOpenIsSaidAtOnce_data()
    {
        QTest::addColumn<bool>("openedByHand");
        QTest::newRow("opened by hand") << true;
        QTest::newRow("started again") << false;
    }

    void aBrowserThatCannotOpenIsSaidAtOnce()
    {
        QFETCH(bool, openedByHand);
        SignIn signIn;
        bool browserOpens = false;
        signIn.auth.setUrlOpener([&](const QUrl &url) {
            signIn.opened.append(url);
            return browserOpens;
        });
        QSignalSpy changed(&signIn.auth, &GoogleAuthService::stateChanged);
        signIn.auth.startAuthentication();
        QCOMPARE(signIn.auth.lastError(),
                 std::optional(QStringLiteral("No web browser could be opened for the sign-in")));
        QCOMPARE(signIn.opened.size(), 1);
        QCOMPARE(signIn.auth.manualSignInUrl(), signIn.opened.first());
        QVERIFY(signIn.auth.isAuthenticating());
        QVERIFY(!changed.isEmpty());
        // A stray request is sent to the address the settings show, not to a browser tab no one opened.
        const QString byHand = signIn.strayPage();
        QVERIFY2(byHand.contains(QStringLiteral("Finish signing in to Google at the address shown in Quillet's "
                                                "settings.")),
                 qPrintable(byHand));
        QVERIFY(!byHand.contains(QStringLiteral("browser tab")));
        if (!openedByHand) {
            browserOpens = true;
            signIn.auth.startAuthentication();
            QCOMPARE(signIn.opened.size(), 2);
            QVERIFY(!signIn.auth.lastError());
            QVERIFY(signIn.auth.manualSignInUrl().isEmpty());
            QVERIFY(signIn.strayPage().contains(QStringLiteral("in the browser tab that Quillet opened")));
        }
        QVERIFY(signIn.playBrowser().isValid());
        QVERIFY(signIn.waitUntilIdle());
        QVERIFY(signIn.auth.isAuthenticated());
        QVERIFY(!signIn.auth.lastError());
        QVERIFY(signIn.auth.manualSignInUrl().isEmpty());
    }

    void failedSignIns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("tokenRequests");
        QTest::newRow("consent refused") << "en"
                                         << "consent" << QString() << 0;
        QTest::newRow("token 400") << "en"
                                   << "token400"
                                   << "Token exchange failed: {\"error\":\"invalid_grant\"}" << 1;
        QTest::newRow("user info 401") << "en"
                                       << "userinfo401"
                                       << "The reply from Google could not be read" << 1;
        QTest::newRow("empty access token") << "en"
                                            << "token:{\"access_token\":\"\",\"expires_in\":3600}"
                                            << "The reply from Google could not be read" << 1;
        QTest::newRow("expires in 0") << "en"
                                      << "token:{\"access_token\":\"a\",\"expires_in\":0}"
                                      << "The reply from Google could not be read" << 1;
        QTest::newRow("expires in -5") << "en"
                                       << "token:{\"access_token\":\"a\",\"expires_in\":-5}"
                                       << "The reply from Google could not be read" << 1;
        // An answer without end is dropped at its size limit; one that trickles is given up at the deadline.
        QTest::newRow("token without end") << "en"
                                           << "/token without end"
                                           << "The reply from Google could not be read" << 1;
        QTest::newRow("token trickling") << "en"
                                         << "/token trickling"
                                         << "The server did not answer in time." << 1;
        QTest::newRow("user info without end") << "en"
                                               << "/oauth2/v2/userinfo without end"
                                               << "The reply from Google could not be read" << 1;
        QTest::newRow("Spanish, user info trickling") << "es"
                                                      << "/oauth2/v2/userinfo trickling"
                                                      << "El servidor no respondió a tiempo." << 1;
        // Told in the interface's language.
        QTest::newRow("Spanish, token 400")
            << "es"
            << "token400" << QStringLiteral("Falló el intercambio de tokens: {\"error\":\"invalid_grant\"}") << 1;
        QTest::newRow("Spanish, user info 401") << "es"
                                                << "userinfo401"
                                                << "No se pudo leer la respuesta de Google" << 1;
    }

    void failedSignIns()
    {
        QFETCH(QString, language);
        QFETCH(QString, failure);
        QFETCH(QString, error);
        QFETCH(int, tokenRequests);
        QVERIFY(Translations::install(QLocale(language)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QLocale::English)); });
        SignIn signIn;
        signIn.google.refuseConsent = failure == u"consent";
        if (failure == u"token400")
            signIn.google.failNext("POST", "/token", HttpReply::json(400, R"({"error":"invalid_grant"})"));
        if (failure.startsWith(u"token:"))
            signIn.google.failNext("POST", "/token", HttpReply::json(200, failure.mid(6).toUtf8()));
        if (failure == u"userinfo401")
            signIn.google.failNext("GET", "/oauth2/v2/userinfo", HttpReply::json(401, R"({"error":{}})"));
        if (const qsizetype space = failure.indexOf(u' '); failure.startsWith(u'/')) {
            const QString path = failure.left(space);
            const bool trickling = failure.endsWith(u"trickling");
            signIn.auth.setAnswerDeadline(std::chrono::milliseconds(trickling ? 300 : 60000));
            // Without end: a whole answer, then spaces, ending after four times the limit (read on, it would
            // carry the sign-in on).
            const QByteArray whole = path == u"/token" ? R"({"access_token":"ya29.far","expires_in":3600})"
                                                       : R"({"email":"ada@example.com"})";
            signIn.google.failNext(
                path == u"/token" ? "POST" : "GET", path,
                trickling ? HttpReply::endless(200, " ", std::chrono::milliseconds(20))
                          : HttpReply::endless(200, {whole, QByteArray(4096, ' ')}, std::chrono::milliseconds(0))
                                .endingAfter(2 * GoogleAuthService::kMaxAnswerBytes));
        }
        QSignalSpy completed(&NotificationBus::shared(), &NotificationBus::posted);

        signIn.auth.startAuthentication();
        QVERIFY(signIn.playBrowser().isValid());
        QVERIFY(signIn.waitUntilIdle());
        QVERIFY(!signIn.auth.isAuthenticated());
        QCOMPARE(signIn.auth.lastError().value_or(QString()), error);
        QCOMPARE(signIn.google.requests("POST", "/token").size(), tokenRequests);
        if (failure == u"/token without end")
            QVERIFY(signIn.google.requests("GET", "/oauth2/v2/userinfo").isEmpty());
        QCOMPARE(completed.size(), 0);
    }

    // A request to the listener without the sign-in's state comes from someone else (any local program can
    // find the port): it gets the stray page, and the sign-in goes on waiting for its own redirect.
    void aRedirectOfAnotherSignInIsRefused_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("wrong state") << "code=4/x&state=forged";
        QTest::newRow("no state") << "code=4/x";
        QTest::newRow("empty state") << "code=4/x&state=";
        QTest::newRow("error, no state") << "error=access_denied";
        QTest::newRow("no query") << "";
        QTest::newRow("state twice, first forged") << "state=forged&code=4/x&state=%1";
        QTest::newRow("state with a tail") << "code=4/x&state=%1x";
    }

    void aRedirectOfAnotherSignInIsRefused()
    {
        QFETCH(QString, query);
        SignIn signIn;
        signIn.auth.startAuthentication();
        const QUrlQuery signInQuery(signIn.opened.first());
        const QString state = signInQuery.queryItemValue(QStringLiteral("state"));
        const QString stray = QString(query).replace(QStringLiteral("%1"), state);
        QUrl redirect(signInQuery.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        // Via a URL handed to the application: ignored, the sign-in keeps waiting.
        signIn.auth.handleCallback(QUrl(redirect.toString() + u'?' + stray));
        QVERIFY(signIn.auth.isAuthenticating());
        // At the listener: the stray page, and still listening.
        redirect.setQuery(stray);
        QNetworkReply *reply = signIn.browser.get(QNetworkRequest(redirect));
        QVERIFY(TestWaits::until([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
        const QString page = QString::fromUtf8(reply->readAll());
        QVERIFY(page.contains(qtTrId("google.signin.strayPage.message").toHtmlEscaped()));
        QVERIFY(!page.contains(qtTrId("google.signin.page.message").toHtmlEscaped()));
        // The listener answered the request in one go: had it taken the code, the exchange would be under way.
        QVERIFY(!signIn.auth.isExchangingCode());
        QVERIFY(signIn.auth.isAuthenticating());
        QVERIFY(!signIn.auth.lastError());
        QVERIFY(signIn.google.requests("POST", "/token").isEmpty());

        // The browser's own redirect still completes the sign-in.
        QVERIFY(signIn.playBrowser().isValid());
        QVERIFY(signIn.waitUntilIdle());
        QVERIFY(signIn.auth.isAuthenticated());
        QCOMPARE(signIn.google.requests("POST", "/token").size(), 1);

        // No sign-in under way at all.
        signIn.auth.handleCallback(QUrl(QStringLiteral("http://127.0.0.1:1/?code=4/y&state=any")));
        QVERIFY(!signIn.auth.isExchangingCode());
        QCOMPARE(signIn.google.requests("POST", "/token").size(), 1);
    }

    // The sign-in's own redirect, handed to the application, starts the exchange at once and ends it with
    // Google's answer (here a refusal of a code it never gave).
    void theOwnRedirectStartsTheExchangeAtOnce()
    {
        SignIn signIn;
        signIn.auth.startAuthentication();
        const QUrlQuery query(signIn.opened.first());
        QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        redirect.setQuery("code=4/unknown&state=" + query.queryItemValue(QStringLiteral("state")));
        signIn.auth.handleCallback(redirect);
        QVERIFY(signIn.auth.isExchangingCode());
        QVERIFY(signIn.waitUntilIdle());
        QVERIFY(!signIn.auth.isExchangingCode());
        QVERIFY(!signIn.auth.isAuthenticated());
        QVERIFY(signIn.auth.lastError().value_or(QString()).startsWith(QStringLiteral("Token exchange failed")));
    }

    // A browser's spare connection that stays idle, and stray requests, leave
    // the listener waiting for the redirect.
    void idleAndStrayConnectionsDoNotStallTheSignIn()
    {
        SignIn signIn;
        signIn.auth.startAuthentication();
        const QUrl redirect(QUrlQuery(signIn.opened.first()).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        QVERIFY(idle.waitForConnected(5000));
        // The listener answers from this thread's event loop: wait by running it.
        const auto statusOf = [&](const QByteArray &request) {
            QTcpSocket stray;
            stray.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
            stray.write(request); // sent once connected
            QByteArray reply;
            const bool answered = TestWaits::until([&] {
                reply += stray.readAll();
                return reply.contains("\r\n\r\n") || stray.state() == QAbstractSocket::UnconnectedState;
            });
            return answered ? reply.left(reply.indexOf("\r\n")) : QByteArray();
        };
        QCOMPARE(statusOf("GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n"), QByteArray("HTTP/1.1 404 Error"));
        QCOMPARE(statusOf("POST /?code=1 HTTP/1.1\r\n\r\n"), QByteArray("HTTP/1.1 405 Error"));
        // A head that does not end within 8 KB.
        QCOMPARE(statusOf("GET /?" + QByteArray(LoopbackRedirect::kMaxRequestBytes - 6, 'a')),
                 QByteArray("HTTP/1.1 431 Error"));
        // Each was answered in one go, none taken for the redirect.
        QVERIFY(signIn.auth.isAuthenticating());
        QVERIFY(!signIn.auth.isExchangingCode());

        QVERIFY(signIn.playBrowser().isValid());
        QVERIFY(signIn.waitUntilIdle());
        QVERIFY(signIn.auth.isAuthenticated());
        QCOMPARE(signIn.google.requests("POST", "/token").size(), 1);
        // The spare connection goes with the listener, without a byte of answer.
        QVERIFY(TestWaits::until([&] { return idle.state() == QAbstractSocket::UnconnectedState; }));
        QVERIFY(idle.readAll().isEmpty());
    }

    void cancelAndTimeOutEndTheSignIn_data()
    {
        QTest::addColumn<bool>("timeOut");
        QTest::newRow("cancel") << false;
        QTest::newRow("time-out") << true;
    }

    void cancelAndTimeOutEndTheSignIn()
    {
        QFETCH(bool, timeOut);
        SignIn signIn;
        signIn.auth.setSignInTimeout(timeOut ? 20 : 60000);
        signIn.auth.startAuthentication();
        const QUrl redirect(QUrlQuery(signIn.opened.first()).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        if (!timeOut)
            signIn.auth.cancelAuthentication();
        QVERIFY(signIn.waitUntilIdle());
        QVERIFY(!signIn.auth.isAuthenticated());
        QVERIFY(!signIn.auth.lastError());
        // The listener is gone: the browser's late redirect reaches nobody.
        QCOMPARE(signIn.get(redirect).first, 0);
        QVERIFY(signIn.google.requests("POST", "/token").isEmpty());
    }

    void notConfiguredDoesNothing()
    {
        SignIn signIn;
        signIn.settings.setValue(ServiceSettings::Setting::GoogleClientId, QString());
        signIn.auth.startAuthentication();
        QVERIFY(!signIn.auth.isAuthenticating());
        QVERIFY(signIn.opened.isEmpty());
    }

    void pkceMatchesTheRfcVector()
    {
        // RFC 7636, Appendix B.
        const QByteArray bytes =
            QByteArray::fromBase64("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk", QByteArray::Base64UrlEncoding);
        CryptoTestSeam::setRandomSource(
            [bytes](int count) -> std::optional<QByteArray> { return count == 32 ? bytes : QByteArray(count, 'x'); });
        const std::optional<QString> verifier = GooglePkce::makeCodeVerifier();
        CryptoTestSeam::reset();
        QCOMPARE(verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
        QCOMPARE(GooglePkce::codeChallenge(*verifier), QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));

        const std::optional<QString> fresh = GooglePkce::makeCodeVerifier();
        QVERIFY(fresh);
        QCOMPARE(fresh->size(), 43);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(*fresh).hasMatch());
        QVERIFY(fresh != GooglePkce::makeCodeVerifier());

        CryptoTestSeam::setRandomSource([](int) -> std::optional<QByteArray> { return std::nullopt; });
        QVERIFY(!GooglePkce::makeCodeVerifier());
        CryptoTestSeam::reset();
    }

    void formValuesArriveIntact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("space") << "a b";
        QTest::newRow("percent") << "100%";
        QTest::newRow("ampersand") << "a&b=c";
        QTest::newRow("plus") << "1//x+y";
        QTest::newRow("equals") << "k==";
        QTest::newRow("slash and colon") << "http://127.0.0.1:8/";
    }

    void formValuesArriveIntact()
    {
        QFETCH(QString, value);
        SignIn signIn;
        signIn.google.addRefreshToken(value);
        std::optional<TokenResponse> reply;
        bool done = false;
        signIn.auth.refreshAccessToken(value, this, [&](const std::optional<TokenResponse> &response) {
            reply = response;
            done = true;
        });
        QVERIFY(TestWaits::until([&] { return done; }));
        QVERIFY(reply);
        const RecordedRequest request = signIn.google.requests("POST", "/token").first();
        QCOMPARE(request.form().queryItemValue("refresh_token", QUrl::FullyDecoded), value);
        QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(GoogleAuthService::formEncoded({{"v", value}}).count('&'), 0);
    }

    // A refused refresh, a reply without a usable token, a reply without end (dropped at its size limit) and one
    // that trickles (given up at the deadline) all give none.
    void refreshFailureGivesNone_data()
    {
        QTest::addColumn<std::optional<HttpReply>>("answer"); // none: the token is refused
        QTest::addColumn<int>("deadlineMs");
        const auto json = [](const QByteArray &body) { return std::optional(HttpReply::json(200, body)); };
        QTest::newRow("revoked") << std::optional<HttpReply>() << 60000;
        QTest::newRow("empty access token") << json(R"({"access_token":"","expires_in":3600})") << 60000;
        QTest::newRow("no access token") << json(R"({"expires_in":3600})") << 60000;
        QTest::newRow("expires in 0") << json(R"({"access_token":"a","expires_in":0})") << 60000;
        QTest::newRow("expires in -1") << json(R"({"access_token":"a","expires_in":-1})") << 60000;
        QTest::newRow("expires in 1.5") << json(R"({"access_token":"a","expires_in":1.5})") << 60000;
        QTest::newRow("without end") << std::optional(
            HttpReply::endless(200, {R"({"access_token":"a","expires_in":3600})", QByteArray(4096, ' ')},
                               std::chrono::milliseconds(0))
                .endingAfter(2 * GoogleAuthService::kMaxAnswerBytes))
                                     << 60000;
        QTest::newRow("trickling") << std::optional(HttpReply::endless(200, " ", std::chrono::milliseconds(20))) << 300;
    }

    void refreshFailureGivesNone()
    {
        QFETCH(std::optional<HttpReply>, answer);
        QFETCH(int, deadlineMs);
        SignIn signIn;
        signIn.auth.setAnswerDeadline(std::chrono::milliseconds(deadlineMs));
        if (answer)
            signIn.google.failNext("POST", "/token", *answer);
        if (!answer
            || answer->kind
                == HttpReply::Kind::Endless) // a failed refresh says so in the log, without the token it sent
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Token refresh failed \\(HTTP [1-9][0-9]{2}, "));
        std::optional<TokenResponse> reply{TokenResponse{}};
        bool done = false;
        signIn.auth.refreshAccessToken(QStringLiteral("revoked"), this, [&](const std::optional<TokenResponse> &r) {
            reply = r;
            done = true;
        });
        QVERIFY(TestWaits::until([&done] { return done; }));
        QVERIFY(!reply);
        QVERIFY(TestWaits::until([&signIn] { return signIn.google.server().openConnections() == 0; }));
    }

    void disconnectSignsOutAndTellsEveryone()
    {
        SignIn signIn;
        signIn.auth.restore(QStringLiteral("ada@example.com"));
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        signIn.auth.disconnect();
        QVERIFY(!signIn.auth.isAuthenticated());
        QVERIFY(!signIn.auth.userEmail());
        signIn.auth.disconnect();
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.first().first().toString(), NotificationName::GoogleAuthDisconnected);
    }
};

QTEST_GUILESS_MAIN(TestGoogleSignIn)
#include "tst_google_signin.moc"
