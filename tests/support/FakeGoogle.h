#pragma once

#include "LocalHttpServer.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

// Google's OAuth endpoints, user info and Calendar API on 127.0.0.1, for
// tests. It keeps its own clock (seconds, moved by the test) for the tokens'
// lifetimes.
//
//   authorize  GET  /o/oauth2/v2/auth: checks the client id, the S256 PKCE
//              challenge and a "state", then redirects (302) to redirect_uri
//              with a code and the state, or with error=access_denied when
//              consent is refused.
//   token      POST /token: grant_type authorization_code (single-use codes,
//              the verifier must match the challenge and the redirect its
//              authorisation) or refresh_token; scripted lifetimes and
//              optional refresh-token rotation; 400 with a JSON error else.
//   user info  GET  /oauth2/v2/userinfo: {"email"} for a live token, 401 else.
//   events     GET  /calendar/v3/calendars/primary/events: the events held,
//              maxResults per page with nextPageToken, nextSyncToken on the
//              last page, 410 for a stale syncToken; 401 without a live token.
//   one event  GET  /calendar/v3/calendars/primary/events/<id>: 404 when unknown.
//
// Any route can be made to fail once through failNext() (status, bad JSON,
// delay). The server underneath records every request.
class FakeGoogle
{
public:
    static constexpr auto kAuthPath = "/o/oauth2/v2/auth";
    static constexpr auto kTokenPath = "/token";
    static constexpr auto kUserInfoPath = "/oauth2/v2/userinfo";
    static constexpr auto kEventsPath = "/calendar/v3/calendars/primary/events";

    QString clientId = QStringLiteral("123456789012-test.apps.googleusercontent.com");
    QString clientSecret = QStringLiteral("GOCSPX-test_secret");
    QString email = QStringLiteral("ada@example.com");
    qint64 accessLifetime = 3600;
    bool issueRefreshToken = true;
    bool rotateRefreshTokens = false;
    bool refuseConsent = false;
    qint64 now = 0; // the fake's clock, in seconds

    FakeGoogle()
    {
        m_server.on("GET", QString::fromLatin1(kAuthPath), [this](const RecordedRequest &r) { return authorize(r); });
        m_server.on("POST", QString::fromLatin1(kTokenPath), [this](const RecordedRequest &r) { return token(r); });
        m_server.on("GET", QString::fromLatin1(kUserInfoPath),
                    [this](const RecordedRequest &r) { return userInfo(r); });
        m_server.on("GET", QString::fromLatin1(kEventsPath), [this](const RecordedRequest &r) { return events(r); });
        m_server.on("GET", QStringLiteral("*"), [this](const RecordedRequest &r) { return oneEvent(r); });
    }

    LocalHttpServer &server() { return m_server; }
    QUrl baseUrl() const { return m_server.url(QString()); }

    // The events the calendar holds, in listing order (JSON objects as Google sends them).
    void setEvents(const QJsonArray &events)
    {
        m_events = events;
        ++m_syncGeneration;
    }
    // A token the fake accepts from now on, for tests that skip the sign-in.
    void addAccessToken(const QString &token, qint64 lifetime = 3600) { m_accessTokens.insert(token, now + lifetime); }
    void addRefreshToken(const QString &token) { m_refreshTokens.insert(token); }
    void revokeAll()
    {
        m_accessTokens.clear();
        m_refreshTokens.clear();
    }

    // The next request of method and path gets this answer instead.
    void failNext(const QByteArray &method, const QString &path, const HttpReply &reply)
    {
        m_server.once(method, path, reply);
    }

    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        return m_server.requests(method, path);
    }
    QString lastIssuedRefreshToken() const { return m_lastRefreshToken; }
    QString lastIssuedAccessToken() const { return m_lastAccessToken; }

private:
    struct Authorization
    {
        QString challenge;
        QString redirectUri;
    };

    static HttpReply jsonReply(int status, const QJsonObject &object)
    {
        return HttpReply::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    static HttpReply oauthError(const QString &error) { return jsonReply(400, {{QStringLiteral("error"), error}}); }

    bool authorised(const RecordedRequest &request) const
    {
        const QByteArray header = request.header("authorization");
        if (!header.startsWith("Bearer "))
            return false;
        const QString token = QString::fromUtf8(header.mid(7));
        return m_accessTokens.contains(token) && m_accessTokens.value(token) > now;
    }

    HttpReply authorize(const RecordedRequest &request)
    {
        const QUrlQuery query = request.query();
        const QString redirect = query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded);
        if (query.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded) != clientId || redirect.isEmpty()
            || state.isEmpty() || challenge.size() != 43
            || query.queryItemValue(QStringLiteral("code_challenge_method")) != u"S256")
            return oauthError(QStringLiteral("invalid_request"));
        QUrl target(redirect);
        QUrlQuery answer;
        if (refuseConsent) {
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        } else {
            const QString code = QStringLiteral("4/code-%1").arg(++m_counter);
            m_codes.insert(code, {challenge, redirect});
            answer.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
        }
        answer.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
        target.setQuery(answer);
        return HttpReply::text(302).withHeader("Location", target.toEncoded());
    }

    HttpReply issueTokens(bool withRefreshToken)
    {
        const QString access = QStringLiteral("ya29.access-%1").arg(++m_counter);
        m_accessTokens.insert(access, now + accessLifetime);
        m_lastAccessToken = access;
        QJsonObject reply{{QStringLiteral("access_token"), access},
                          {QStringLiteral("expires_in"), accessLifetime},
                          {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                          {QStringLiteral("scope"), QStringLiteral("calendar.events.readonly userinfo.email")}};
        if (withRefreshToken) {
            const QString refresh = QStringLiteral("1//refresh-%1").arg(++m_counter);
            m_refreshTokens.insert(refresh);
            m_lastRefreshToken = refresh;
            reply.insert(QStringLiteral("refresh_token"), refresh);
        }
        return jsonReply(200, reply);
    }

    HttpReply token(const RecordedRequest &request)
    {
        const QUrlQuery form = request.form();
        auto value = [&form](const char *name) { return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded); };
        if (value("client_id") != clientId || value("client_secret") != clientSecret)
            return jsonReply(401, {{QStringLiteral("error"), QStringLiteral("invalid_client")}});
        if (value("grant_type") == u"authorization_code") {
            const Authorization authorization = m_codes.take(value("code")); // single use
            const QString expected = QString::fromLatin1(
                QCryptographicHash::hash(value("code_verifier").toUtf8(), QCryptographicHash::Sha256)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            if (authorization.challenge.isEmpty() || authorization.challenge != expected
                || authorization.redirectUri != value("redirect_uri"))
                return oauthError(QStringLiteral("invalid_grant"));
            return issueTokens(issueRefreshToken);
        }
        if (value("grant_type") == u"refresh_token") {
            const QString refresh = value("refresh_token");
            if (!m_refreshTokens.contains(refresh))
                return oauthError(QStringLiteral("invalid_grant"));
            if (rotateRefreshTokens)
                m_refreshTokens.remove(refresh);
            return issueTokens(rotateRefreshTokens);
        }
        return oauthError(QStringLiteral("unsupported_grant_type"));
    }

    HttpReply userInfo(const RecordedRequest &request)
    {
        if (!authorised(request))
            return jsonReply(401, {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 401}}}});
        return jsonReply(200, {{QStringLiteral("email"), email}, {QStringLiteral("verified_email"), true}});
    }

    HttpReply events(const RecordedRequest &request)
    {
        if (!authorised(request))
            return jsonReply(401, {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 401}}}});
        const QUrlQuery query = request.query();
        const QString syncToken = query.queryItemValue(QStringLiteral("syncToken"));
        if (!syncToken.isEmpty() && syncToken != QStringLiteral("sync-%1").arg(m_syncGeneration))
            return jsonReply(410, {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 410}}}});
        const int pageSize = qMax(1, query.queryItemValue(QStringLiteral("maxResults")).toInt());
        const int start = query.queryItemValue(QStringLiteral("pageToken")).toInt();
        QJsonArray page;
        for (int i = start; i < m_events.size() && i < start + pageSize; ++i)
            page.append(m_events.at(i));
        QJsonObject reply{{QStringLiteral("kind"), QStringLiteral("calendar#events")}, {QStringLiteral("items"), page}};
        if (start + pageSize < m_events.size())
            reply.insert(QStringLiteral("nextPageToken"), QString::number(start + pageSize));
        else
            reply.insert(QStringLiteral("nextSyncToken"), QStringLiteral("sync-%1").arg(m_syncGeneration));
        return jsonReply(200, reply);
    }

    HttpReply oneEvent(const RecordedRequest &request)
    {
        const QString prefix = QString::fromLatin1(kEventsPath) + u'/';
        if (!request.path.startsWith(prefix))
            return HttpReply::text(404);
        if (!authorised(request))
            return jsonReply(401, {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 401}}}});
        const QString id = request.path.mid(prefix.size());
        for (const QJsonValue &event : std::as_const(m_events)) {
            if (event.toObject().value(QStringLiteral("id")).toString() == id)
                return jsonReply(200, event.toObject());
        }
        return jsonReply(404, {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 404}}}});
    }

    LocalHttpServer m_server;
    QJsonArray m_events;
    QHash<QString, Authorization> m_codes;
    QHash<QString, qint64> m_accessTokens; // token -> expiry on the fake's clock
    QSet<QString> m_refreshTokens;
    QString m_lastRefreshToken;
    QString m_lastAccessToken;
    int m_counter = 0;
    int m_syncGeneration = 0;
};
