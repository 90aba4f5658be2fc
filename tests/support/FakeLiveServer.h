#pragma once

#include "TestWaits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

// A stand-in for the realtime voice service: a plain WebSocket server on
// 127.0.0.1 that, while it lives, the GEMINI_LIVE_URL setting points at. A
// connection whose access_token is not the expected one is closed at once.
// It records every client message as JSON, answers the set-up message with
// "setupComplete" (unless told not to) and sends scripted server messages to
// the latest connection.
class FakeLiveServer : public QObject
{
public:
    explicit FakeLiveServer(const QString &token) : m_token(token)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        qputenv("QUILLET_GEMINI_LIVE_URL", QByteArray("ws://127.0.0.1:") + QByteArray::number(m_server.serverPort()));
        QObject::connect(&m_server, &QWebSocketServer::newConnection, this, [this] { accept(); });
    }
    ~FakeLiveServer() override
    {
        qunsetenv("QUILLET_GEMINI_LIVE_URL");
        for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
            if (client)
                client->abort();
        }
    }

    void setAnswerSetup(bool answer) { m_answerSetup = answer; }

    void sendText(const QByteArray &json)
    {
        if (QWebSocket *client = latest())
            client->sendTextMessage(QString::fromUtf8(json));
    }
    void sendBinary(const QByteArray &json)
    {
        if (QWebSocket *client = latest())
            client->sendBinaryMessage(json);
    }
    void closeLatest()
    {
        if (QWebSocket *client = latest())
            client->close();
    }

    int connectionCount() const { return int(m_clients.size()); }
    int refusedCount() const { return m_refused; }
    QString lastPath() const { return m_lastPath; }
    QList<QJsonObject> messages() const { return m_messages; }
    // The client messages holding key at their top.
    QList<QJsonObject> messages(const QString &key) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &message : m_messages) {
            if (message.contains(key))
                found.append(message.value(key).toObject());
        }
        return found;
    }
    bool waitForMessages(const QString &key, qsizetype count)
    {
        return TestWaits::until([&] { return messages(key).size() >= count; });
    }
    // Pings the latest connection and waits for its answer: one connection keeps its order, so every message the
    // client sent before the ping has arrived by then.
    bool caughtUp()
    {
        QWebSocket *client = latest();
        if (!client)
            return false;
        bool answered = false;
        const QMetaObject::Connection pong =
            QObject::connect(client, &QWebSocket::pong, this, [&answered] { answered = true; });
        client->ping();
        const bool caught = TestWaits::until([&answered] { return answered; });
        QObject::disconnect(pong);
        return caught;
    }

private:
    QWebSocket *latest() const { return m_clients.isEmpty() ? nullptr : m_clients.constLast().data(); }

    void accept()
    {
        while (QWebSocket *client = m_server.nextPendingConnection()) {
            client->setParent(this);
            const QUrlQuery query(client->requestUrl());
            m_lastPath = client->requestUrl().path();
            if (query.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded) != m_token) {
                ++m_refused;
                client->close(QWebSocketProtocol::CloseCodePolicyViolated);
                continue;
            }
            m_clients.append(client);
            QObject::connect(client, &QWebSocket::textMessageReceived, this, [this, client](const QString &text) {
                const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
                m_messages.append(message);
                if (m_answerSetup && message.contains(QStringLiteral("setup")))
                    client->sendTextMessage(QStringLiteral(R"({"setupComplete":{}})"));
            });
        }
    }

    QWebSocketServer m_server{QStringLiteral("fake-live"), QWebSocketServer::NonSecureMode};
    QString m_token;
    bool m_answerSetup = true;
    int m_refused = 0;
    QString m_lastPath;
    QList<QPointer<QWebSocket>> m_clients;
    QList<QJsonObject> m_messages;
};
