#pragma once

#include "LocalHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

// A stand-in for the AI proxy on 127.0.0.1: while it lives, the proxy
// settings (QUILLET_AI_PROXY_URL, QUILLET_AI_PROXY_KEY) point at it with a
// dummy key. It records every request and answers each path as scripted
// (status, body, content type, delay, or no answer); the chat path answers
// {"text": "ok"} until told otherwise.
class FakeAiProxy
{
public:
    static constexpr const char *ChatPath = "/api/v1/ai/chat";
    static constexpr const char *DummyKey = "dummy-proxy-key-for-tests";

    FakeAiProxy()
    {
        qputenv("QUILLET_AI_PROXY_URL", m_server.url(QString()).toString().toUtf8());
        qputenv("QUILLET_AI_PROXY_KEY", DummyKey);
        answerChat(HttpReply::json(200, R"({"text":"ok"})"));
    }
    ~FakeAiProxy()
    {
        qunsetenv("QUILLET_AI_PROXY_URL");
        qunsetenv("QUILLET_AI_PROXY_KEY");
    }
    FakeAiProxy(const FakeAiProxy &) = delete;
    FakeAiProxy &operator=(const FakeAiProxy &) = delete;

    // From now on the proxy settings name a port where nothing listens: every request is refused at once.
    void refuseConnections()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        qputenv("QUILLET_AI_PROXY_URL", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    }

    // The standing answer of a path (the chat path, the voice token or usage paths).
    void answer(const QString &path, const HttpReply &reply) { m_server.on("POST", path, reply); }
    void answerChat(const HttpReply &reply) { answer(QString::fromLatin1(ChatPath), reply); }
    void answerChatJson(const QJsonObject &reply)
    {
        answerChat(HttpReply::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    }

    QList<RecordedRequest> chatRequests() const { return m_server.requests("POST", QString::fromLatin1(ChatPath)); }
    QJsonObject lastChatBody() const
    {
        const QList<RecordedRequest> requests = chatRequests();
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.constLast().body).object();
    }
    bool waitForRequests(qsizetype count) { return m_server.waitForRequests(count); }
    LocalHttpServer &server() { return m_server; }

private:
    LocalHttpServer m_server;
};
