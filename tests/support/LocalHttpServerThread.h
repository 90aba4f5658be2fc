#pragma once

#include "LocalHttpServer.h"

#include <QSemaphore>
#include <QThread>
#include <functional>
#include <utility>

// A LocalHttpServer on a thread of its own, so that its answers go as fast as
// the line takes them whatever the test's thread is doing: a client on the
// test's thread that falls behind is flooded, as by a server elsewhere. It is
// scripted once, on its thread, before it takes connections; it stops with
// this object.
//
//   LocalHttpServerThread server([](LocalHttpServer &http) {
//       http.setFallback(HttpReply::endless(200, QByteArray(64 * 1024, 'a'), 0ms));
//   });
//   ... run the code under test against server.url("/chat") ...
class LocalHttpServerThread : public QThread
{
public:
    explicit LocalHttpServerThread(std::function<void(LocalHttpServer &)> script) : m_script(std::move(script))
    {
        start();
        m_ready.acquire();
    }
    ~LocalHttpServerThread() override
    {
        quit();
        wait();
    }

    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }
    // See LocalHttpServer::waitingForClient.
    std::shared_ptr<std::atomic<bool>> waitingForClient() const { return m_waiting; }

private:
    void run() override
    {
        LocalHttpServer server;
        m_script(server);
        m_port = server.serverPort();
        m_waiting = server.waitingForClient();
        m_ready.release();
        exec();
    }

    std::function<void(LocalHttpServer &)> m_script;
    QSemaphore m_ready;
    quint16 m_port = 0;
    std::shared_ptr<std::atomic<bool>> m_waiting;
};
