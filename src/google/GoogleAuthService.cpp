#include "GoogleAuthService.h"

#include "GooglePkce.h"
#include "platform/BoundedReply.h"
#include "platform/FutureResult.h"
#include "platform/ServiceSettings.h"
#include "platform/UriSchemeHandler.h"
#include "platform/auth/LoopbackRedirect.h"
#include "platform/locale/NetworkErrorText.h"
#include "shell/NotificationBus.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <utility>

Q_LOGGING_CATEGORY(lcGoogle, "quillet.google")

const QStringList GoogleAuthService::kScopes = {
    QStringLiteral("https://www.googleapis.com/auth/calendar.events.readonly"),
    QStringLiteral("https://www.googleapis.com/auth/userinfo.email"),
};

namespace {

// The sign-in's failures, in the interface's language.
QString notConfigured()
{
    return qtTrId("google.signin.error.notConfigured");
}

QString badReply()
{
    return qtTrId("google.signin.error.badReply");
}

// A request that got no answer: Qt's reason, told in the interface's language.
QString unanswered(const BoundedReply *answer)
{
    return NetworkErrorText::describe(answer->reply()->error());
}

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(GoogleAuthService::kRequestTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

} // namespace

GoogleAuthService &GoogleAuthService::shared()
{
    static GoogleAuthService instance(ServiceSettings::shared());
    return instance;
}

GoogleAuthService::GoogleAuthService(ServiceSettings &settings, QObject *parent)
    : QObject(parent), AnswerLimits({kMaxAnswerBytes, kAnswerDeadline}), m_settings(settings),
      m_network(new QNetworkAccessManager(this))
{
    m_signInTimeout.setSingleShot(true);
    m_signInTimeout.setInterval(kSignInTimeoutMs);
    connect(&m_signInTimeout, &QTimer::timeout, this, &GoogleAuthService::cancelAuthentication);
}

GoogleAuthService::~GoogleAuthService() = default;

QString GoogleAuthService::clientId() const
{
    return m_settings.value(ServiceSettings::Setting::GoogleClientId);
}

QString GoogleAuthService::clientSecret() const
{
    return m_settings.value(ServiceSettings::Setting::GoogleClientSecret);
}

bool GoogleAuthService::isConfigured() const
{
    return !clientId().isEmpty();
}

void GoogleAuthService::restore(const QString &email)
{
    m_userEmail = email;
    m_isAuthenticated = true;
    Q_EMIT stateChanged();
}

void GoogleAuthService::setAuthenticating(bool value)
{
    if (m_isAuthenticating == value)
        return;
    m_isAuthenticating = value;
    Q_EMIT stateChanged();
}

QUrl GoogleAuthService::authorizationUrl(const QString &challenge, const QString &state, const QUrl &redirectUri) const
{
    QUrl url = m_settings.url(ServiceSettings::Setting::GoogleAuthUrl, QStringLiteral("/o/oauth2/v2/auth"));
    if (url.isEmpty())
        return {};
    QUrlQuery query;
    query.setQueryItems({
        {QStringLiteral("client_id"), clientId()},
        {QStringLiteral("redirect_uri"), redirectUri.toString()},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), kScopes.join(u' ')},
        {QStringLiteral("access_type"), QStringLiteral("offline")},
        {QStringLiteral("prompt"), QStringLiteral("consent")},
        {QStringLiteral("code_challenge"), challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},
    });
    // Every reserved character of a value is percent-encoded, so "/" and ":"
    // of the redirect address and the space between the scopes (%20) too.
    QString text;
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!text.isEmpty())
            text += u'&';
        text += name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(text, QUrl::StrictMode);
    return url;
}

void GoogleAuthService::startAuthentication()
{
    if (!isConfigured())
        return;
    cancelAuthentication();
    m_lastError.reset();
    const std::optional<QString> verifier = GooglePkce::makeCodeVerifier();
    const std::optional<QString> state = GooglePkce::makeState();
    if (!verifier || !state) {
        m_lastError = qtTrId("google.signin.error.noRandom");
        Q_EMIT stateChanged();
        return;
    }
    // The previous listener's answer has long reached the browser.
    delete m_retiredListener;
    m_retiredListener = nullptr;
    m_listener = new LoopbackRedirect(this);
    m_listener->setExpectedState(*state);
    m_listener->setPage(qtTrId("google.signin.page.title"), qtTrId("google.signin.page.message"));
    m_listener->setStrayPage(qtTrId("google.signin.strayPage.title"), qtTrId("google.signin.strayPage.message"));
    const QUrl url = m_listener->listen()
        ? authorizationUrl(GooglePkce::codeChallenge(*verifier), *state, m_listener->redirectUri())
        : QUrl();
    if (url.isEmpty()) {
        delete m_listener;
        m_listener = nullptr;
        Q_EMIT stateChanged();
        return;
    }
    m_pending = Pending{*verifier, *state, m_listener->redirectUri()};
    // The listener reports only a request with this sign-in's state; any other is refused there.
    connect(m_listener, &LoopbackRedirect::redirected, this, &GoogleAuthService::handleCallback);
    m_signInTimeout.start();
    setAuthenticating(true);
    Q_EMIT stateChanged();
    openSignInPage(url);
}

// A page no browser took is said at once; the sign-in goes on waiting, so the
// address opened by hand still signs in.
void GoogleAuthService::openSignInPage(const QUrl &url)
{
    const QString state = m_pending->state;
    const auto opened = [this, url, state](bool started) {
        if (started || !m_pending || m_pending->state != state)
            return;
        m_manualUrl = url;
        // No browser tab was opened: a stray request is sent to the address the settings show.
        if (m_listener)
            m_listener->setStrayPage(qtTrId("google.signin.strayPage.title"),
                                     qtTrId("google.signin.strayPage.messageByHand"));
        m_lastError = qtTrId("google.signin.error.noBrowser");
        Q_EMIT stateChanged();
    };
    if (m_openUrl) {
        opened(m_openUrl(url));
        return;
    }
    FutureResult::onResult(UriSchemeHandler::openInBackground(url), this,
                           [opened](const UriSchemeHandler::Launch &launch) { opened(launch.started); });
}

void GoogleAuthService::cancelAuthentication()
{
    m_signInTimeout.stop();
    m_pending.reset();
    m_manualUrl.clear();
    retireListener();
    if (BoundedReply *answer = std::exchange(m_answer, nullptr)) {
        answer->disconnect(this);
        answer->abort();
    }
    setAuthenticating(false);
}

// A listener stops listening at once but stays until the next sign-in, so its
// answer still reaches the browser.
void GoogleAuthService::retireListener()
{
    if (!m_listener)
        return;
    m_listener->disconnect(this);
    m_listener->close();
    delete m_retiredListener;
    m_retiredListener = std::exchange(m_listener, nullptr);
}

void GoogleAuthService::finishSignIn(const std::optional<QString> &error)
{
    if (error)
        m_lastError = error;
    cancelAuthentication();
    Q_EMIT stateChanged();
}

void GoogleAuthService::handleCallback(const QUrl &url)
{
    // Only the sign-in under way may be completed, and only by its own redirect.
    if (!m_pending || m_answer)
        return;
    const QUrlQuery query(url);
    if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != m_pending->state)
        return;
    const Pending pending = *m_pending;
    m_pending.reset();
    // The page reached a browser after all.
    m_lastError.reset();
    m_manualUrl.clear();
    retireListener();
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) {
        // Consent refused or no code: the sign-in ends without an error text.
        finishSignIn(std::nullopt);
        return;
    }
    exchangeCode(code, pending);
}

QByteArray GoogleAuthService::formEncoded(const QList<QPair<QString, QString>> &pairs)
{
    // Unreserved characters plus the query's sub-delimiters that mean nothing in a form.
    static const QByteArray kKept = "!$'()*,;/:?@";
    QByteArray body;
    for (const auto &[name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value, kKept);
    }
    return body;
}

BoundedReply *GoogleAuthService::postForm(const QUrl &url, const QList<QPair<QString, QString>> &pairs)
{
    QNetworkRequest request = requestFor(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return BoundedReply::post(*m_network, request, formEncoded(pairs), answerLimits());
}

void GoogleAuthService::exchangeCode(const QString &code, const Pending &pending)
{
    const QUrl url = m_settings.url(ServiceSettings::Setting::GoogleTokenUrl, QStringLiteral("/token"));
    if (url.isEmpty()) {
        finishSignIn(notConfigured());
        return;
    }
    BoundedReply *answer = postForm(url,
                                    {
                                        {QStringLiteral("client_id"), clientId()},
                                        {QStringLiteral("client_secret"), clientSecret()},
                                        {QStringLiteral("code"), code},
                                        {QStringLiteral("code_verifier"), pending.verifier},
                                        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                        {QStringLiteral("redirect_uri"), pending.redirectUri.toString()},
                                    });
    m_answer = answer;
    connect(answer, &BoundedReply::finished, this, [this, answer] {
        m_answer = nullptr;
        const QByteArray body = answer->body();
        // Too long an answer is no answer Google gives; one still coming at the deadline is none at all.
        if (answer->outcome() == BoundedReply::Outcome::TooLarge) {
            finishSignIn(badReply());
            return;
        }
        if (answer->outcome() == BoundedReply::Outcome::Unheard) {
            finishSignIn(unanswered(answer));
            return;
        }
        if (answer->status() != 200) {
            const QString text = QString::fromUtf8(body);
            finishSignIn(qtTrId("google.signin.error.tokenExchange")
                             .arg(text.toUtf8() == body ? text : QStringLiteral("unknown")));
            return;
        }
        const std::optional<TokenResponse> tokens = TokenResponse::fromJson(body);
        if (!tokens) {
            finishSignIn(badReply());
            return;
        }
        fetchUserEmail(*tokens);
    });
}

void GoogleAuthService::fetchUserEmail(const TokenResponse &tokens)
{
    const QUrl url = m_settings.url(ServiceSettings::Setting::GoogleApiUrl, QStringLiteral("/oauth2/v2/userinfo"));
    if (url.isEmpty()) {
        finishSignIn(notConfigured());
        return;
    }
    QNetworkRequest request = requestFor(url);
    request.setRawHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
    BoundedReply *answer = BoundedReply::get(*m_network, request, answerLimits());
    m_answer = answer;
    connect(answer, &BoundedReply::finished, this, [this, answer, tokens] {
        m_answer = nullptr;
        const QJsonDocument document = QJsonDocument::fromJson(answer->body());
        const QJsonValue email = document.object().value(QStringLiteral("email"));
        if (answer->outcome() != BoundedReply::Outcome::Answered || answer->status() != 200 || !email.isString()) {
            const bool unheard = answer->outcome() == BoundedReply::Outcome::Unheard;
            finishSignIn(unheard ? unanswered(answer) : badReply());
            return;
        }
        m_userEmail = email.toString();
        m_isAuthenticated = true;
        finishSignIn(std::nullopt);
        NotificationBus::shared().post(NotificationName::GoogleAuthCompleted,
                                       {
                                           {QStringLiteral("accessToken"), tokens.accessToken},
                                           {QStringLiteral("refreshToken"), tokens.refreshToken.value_or(QString())},
                                           {QStringLiteral("email"), email.toString()},
                                           {QStringLiteral("expiresIn"), tokens.expiresIn},
                                       });
    });
}

void GoogleAuthService::refreshAccessToken(const QString &refreshToken, QObject *context, RefreshDone done)
{
    const QUrl url = m_settings.url(ServiceSettings::Setting::GoogleTokenUrl, QStringLiteral("/token"));
    if (url.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    BoundedReply *answer = postForm(url,
                                    {
                                        {QStringLiteral("client_id"), clientId()},
                                        {QStringLiteral("client_secret"), clientSecret()},
                                        {QStringLiteral("refresh_token"), refreshToken},
                                        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                    });
    connect(answer, &BoundedReply::finished, context, [answer, done = std::move(done)] {
        if (answer->outcome() != BoundedReply::Outcome::Answered || answer->status() != 200) {
            // What the caller does then is its own affair; the log says why no token came (never the tokens).
            qCWarning(lcGoogle).nospace() << "Token refresh failed (HTTP " << answer->status() << ", "
                                          << answer->reply()->error() << ", " << int(answer->end()) << ")";
            done(std::nullopt);
            return;
        }
        done(TokenResponse::fromJson(answer->body()));
    });
}

void GoogleAuthService::disconnect()
{
    m_isAuthenticated = false;
    m_userEmail.reset();
    cancelAuthentication();
    Q_EMIT stateChanged();
    NotificationBus::shared().post(NotificationName::GoogleAuthDisconnected);
}
