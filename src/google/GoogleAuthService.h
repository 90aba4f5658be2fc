#pragma once

#include "TokenResponse.h"
#include "platform/AnswerLimits.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class BoundedReply;
class LoopbackRedirect;
class QNetworkAccessManager;
class ServiceSettings;

// Signs the user in to Google with OAuth 2.0: the authorization-code flow
// with PKCE (S256) in the system browser, offline access and the consent
// prompt, for read-only calendar events and the e-mail address. The browser
// comes back to a one-shot listener on 127.0.0.1; the redirect must carry the
// random "state" of the sign-in under way: a request without it gets an error
// page and the sign-in goes on waiting (until Cancel or its time limit). The
// tokens and the address go out once with "googleAuthCompleted" on the
// notification bus; this service stores no token. It also refreshes an
// access token on request and signs out ("googleAuthDisconnected").
// The client id and secret and the three Google hosts are service settings.
// Google's answers are read up to kMaxAnswerBytes and for kAnswerDeadline at
// most; past either a request fails.
// No token, code, verifier or secret is ever logged. Main thread only.
class GoogleAuthService : public QObject, public AnswerLimits
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY stateChanged)
    Q_PROPERTY(QString userEmail READ userEmailText NOTIFY stateChanged)
    Q_PROPERTY(bool isAuthenticating READ isAuthenticating NOTIFY stateChanged)

public:
    static constexpr int kRequestTimeoutMs = 60 * 1000;
    static constexpr int kSignInTimeoutMs = 5 * 60 * 1000;
    // Tokens and an account's address are a few kilobytes.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds kAnswerDeadline{2 * kRequestTimeoutMs};
    static const QStringList kScopes;

    using UrlOpener = std::function<bool(const QUrl &)>;
    using RefreshDone = std::function<void(const std::optional<TokenResponse> &response)>;

    static GoogleAuthService &shared();

    explicit GoogleAuthService(ServiceSettings &settings, QObject *parent = nullptr);
    ~GoogleAuthService() override;

    // Where the sign-in page is opened: false when it could not be. The web
    // browser the desktop names by default.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    void setSignInTimeout(int milliseconds) { m_signInTimeout.setInterval(milliseconds); }

    // A client id is configured.
    bool isConfigured() const;

    bool isAuthenticated() const { return m_isAuthenticated; }
    std::optional<QString> userEmail() const { return m_userEmail; }
    QString userEmailText() const { return m_userEmail.value_or(QString()); }
    bool isAuthenticating() const { return m_isAuthenticating; }
    // A redirect's code is being exchanged with Google (the tokens, then the account's address).
    bool isExchangingCode() const { return !m_answer.isNull(); }
    std::optional<QString> lastError() const { return m_lastError; }
    // The sign-in page's address while a sign-in waits whose page no browser
    // could be opened for (lastError says so): the user may open it by hand.
    // Empty otherwise.
    QUrl manualSignInUrl() const { return m_manualUrl; }
    // The restored state of a stored sign-in (the settings window on load).
    void restore(const QString &email);

    // Starts the browser sign-in and returns at once.
    void startAuthentication();
    // Abandons the sign-in under way (the Cancel button, the time-out).
    void cancelAuthentication();
    // A redirect, from the listener or a URL handed to the application.
    // Dropped unless a sign-in is waiting and its "state" matches.
    void handleCallback(const QUrl &url);
    // Asks for a new access token. Changes no state; done gets none on any
    // failure. done is not called once context is gone.
    void refreshAccessToken(const QString &refreshToken, QObject *context, RefreshDone done);
    // Signs out and posts "googleAuthDisconnected".
    void disconnect();

    // name=value pairs joined by "&", values percent-encoded except the
    // characters a URL query allows (RFC 3986), minus "&", "=" and "+",
    // which would change the form's meaning.
    static QByteArray formEncoded(const QList<QPair<QString, QString>> &pairs);
    // The authorisation URL of a sign-in (exposed for tests).
    QUrl authorizationUrl(const QString &challenge, const QString &state, const QUrl &redirectUri) const;

Q_SIGNALS:
    void stateChanged();

private:
    struct Pending
    {
        QString verifier;
        QString state;
        QUrl redirectUri;
    };

    void setAuthenticating(bool value);
    void openSignInPage(const QUrl &url);
    void retireListener();
    void finishSignIn(const std::optional<QString> &error);
    void exchangeCode(const QString &code, const Pending &pending);
    void fetchUserEmail(const TokenResponse &tokens);
    BoundedReply *postForm(const QUrl &url, const QList<QPair<QString, QString>> &pairs);
    QString clientId() const;
    QString clientSecret() const;

    ServiceSettings &m_settings;
    QNetworkAccessManager *m_network;
    LoopbackRedirect *m_listener = nullptr;
    LoopbackRedirect *m_retiredListener = nullptr;
    QTimer m_signInTimeout;
    UrlOpener m_openUrl;
    std::optional<Pending> m_pending;
    QPointer<BoundedReply> m_answer;
    bool m_isAuthenticated = false;
    std::optional<QString> m_userEmail;
    bool m_isAuthenticating = false;
    std::optional<QString> m_lastError;
    QUrl m_manualUrl;
};
