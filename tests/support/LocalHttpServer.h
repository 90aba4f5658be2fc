#pragma once

#include "HttpReply.h"
#include "RecordedRequest.h"
#include "TestWaits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// A scripted HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests of
// code that talks to outside services. Answers are scripted per method and path
// (see HttpReply); every request is recorded whole. Each answer closes its
// connection.
//
//   LocalHttpServer server;
//   server.on("POST", "/track", HttpReply::json(200, "1"));
//   server.once("GET", "/feed", HttpReply::json(500));         // the first GET /feed only
//   server.on("GET", "/slow", HttpReply::noAnswer());
//   server.on("GET", "/later", HttpReply::json(200, "{}").held());   // ... server.releaseHeld();
//   server.on("POST", "/echo", [](const RecordedRequest &request) { return HttpReply::text(200, request.body); });
//   ... run the code under test against server.url("/track") ...
//   QVERIFY(server.waitForRequests(1));
//   QCOMPARE(server.requests().first().header("content-type"), "application/x-www-form-urlencoded");
//
// Unscripted requests get the fallback answer, 404 unless set. A method or path
// of "*" matches any.
class LocalHttpServer : public QTcpServer
{
public:
    using Handler = std::function<HttpReply(const RecordedRequest &)>;

    LocalHttpServer()
    {
        m_clock.start();
        connect(this, &QTcpServer::newConnection, this, &LocalHttpServer::acceptConnections);
        listen(QHostAddress::LocalHost, 0);
    }

    // The standing answer for a method and path; replaces an earlier one.
    void on(const QByteArray &method, const QString &path, const HttpReply &reply)
    {
        on(method, path, [reply](const RecordedRequest &) { return reply; });
    }
    void on(const QByteArray &method, const QString &path, Handler handler)
    {
        for (Route &route : m_routes) {
            if (route.method == method && route.path == path) {
                route.handler = std::move(handler);
                return;
            }
        }
        m_routes.append({method, path, std::move(handler)});
    }

    // A one-time answer, used before the standing one; several queue up in order.
    void once(const QByteArray &method, const QString &path, const HttpReply &reply)
    {
        m_queued.append({method, path, [reply](const RecordedRequest &) { return reply; }});
    }

    // The answer to requests nothing else matches.
    void setFallback(const HttpReply &reply) { m_fallback = reply; }

    // Every request, whatever its path, gets this answer.
    void setResponse(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        m_routes.clear();
        m_queued.clear();
        m_fallback = HttpReply::with(status, body, contentType);
    }

    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        QList<RecordedRequest> matching;
        for (const RecordedRequest &request : m_requests) {
            if (matches(method, path, request))
                matching.append(request);
        }
        return matching;
    }
    QList<QByteArray> requestLines() const
    {
        QList<QByteArray> lines;
        for (const RecordedRequest &request : m_requests)
            lines.append(request.requestLine());
        return lines;
    }
    void clearRequests()
    {
        m_requests.clear();
        m_answered.clear();
    }
    // The requests (by their place in requests()) whose answer the server has begun to send, in that order.
    const QList<qsizetype> &answered() const { return m_answered; }

    // When each part of a streamed answer went out, in milliseconds of a steady clock, across every answer: a
    // test of pauses between parts reads the pauses the server really kept (a busy machine can lengthen them).
    QList<qint64> partsSentAt() const { return *m_partsSentAt; }

    // Whether the server now waits for its client, readable and awaitable from any thread: a streamed answer
    // has filled the line (the client takes no more for now), paused (HttpReply::pausedAfter) or ended. It turns
    // false when a stream goes on.
    //   server.waitingForClient()->wait(false);   // blocks until the server waits
    std::shared_ptr<std::atomic<bool>> waitingForClient() const { return m_waiting; }

    // Sends the answers held back so far (HttpReply::held()), in the order their requests came; the
    // delay of each counts from now.
    void releaseHeld()
    {
        const QList<Held> held = std::exchange(m_held, {});
        for (const Held &entry : held) {
            if (entry.socket)
                answer(entry.socket, entry.reply, entry.request);
        }
    }

    // Runs the event loop until at least `count` requests have arrived, however long they take.
    bool waitForRequests(qsizetype count)
    {
        return TestWaits::until([this, count] { return m_requests.size() >= count; });
    }
    // The same within a time limit, for a caller that waits for a request which may rightly never come.
    bool waitForRequests(qsizetype count, int timeoutMs)
    {
        return QTest::qWaitFor([this, count] { return m_requests.size() >= count; }, timeoutMs);
    }

    // Connections the server still holds open (a client that gave up closes its own).
    int openConnections() const
    {
        int open = 0;
        for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                ++open;
        }
        return open;
    }

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };

    static bool matches(const QByteArray &method, const QString &path, const RecordedRequest &request)
    {
        return (method == "*" || method == request.method) && (path == u"*" || path == request.path);
    }

    void acceptConnections()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                RecordedRequest request;
                if (!parse(*buffer, request))
                    return;
                buffer->clear();
                disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
                request.answersSentBefore = m_answered.size();
                m_requests.append(request);
                answer(socket, replyFor(request), m_requests.size() - 1);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    HttpReply replyFor(const RecordedRequest &request)
    {
        for (qsizetype i = 0; i < m_queued.size(); ++i) {
            if (matches(m_queued[i].method, m_queued[i].path, request))
                return m_queued.takeAt(i).handler(request);
        }
        for (const Route &route : std::as_const(m_routes)) {
            if (matches(route.method, route.path, request))
                return route.handler(request);
        }
        return m_fallback;
    }

    // Fills `request` once `data` holds a whole request: head and body, by
    // Content-Length or chunked.
    static bool parse(const QByteArray &data, RecordedRequest &request)
    {
        const qsizetype headEnd = data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QList<QByteArray> lines = data.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.constFirst().trimmed().split(' ');
        if (requestLine.size() < 2)
            return false;
        request.method = requestLine.at(0);
        request.target = requestLine.at(1);
        const qsizetype queryStart = request.target.indexOf('?');
        request.rawQuery = queryStart < 0 ? QByteArray() : request.target.mid(queryStart + 1);
        request.path = QUrl::fromPercentEncoding(queryStart < 0 ? request.target : request.target.left(queryStart));
        request.headers.clear();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        const QByteArray rest = data.mid(headEnd + 4);
        if (request.header("transfer-encoding").toLower().contains("chunked"))
            return dechunk(rest, request.body);
        const qsizetype length = request.header("content-length").toLongLong();
        if (rest.size() < length)
            return false;
        request.body = rest.left(length);
        return true;
    }

    static bool dechunk(const QByteArray &data, QByteArray &body)
    {
        body.clear();
        qsizetype at = 0;
        while (true) {
            const qsizetype lineEnd = data.indexOf("\r\n", at);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const qsizetype size = data.mid(at, lineEnd - at).split(';').constFirst().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            if (size == 0)
                return data.indexOf("\r\n", lineEnd + 2) >= 0;
            if (data.size() < lineEnd + 2 + size + 2)
                return false;
            body += data.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
    }

    static QByteArray reason(int status)
    {
        static const QHash<int, QByteArray> reasons{
            {200, "OK"},
            {201, "Created"},
            {204, "No Content"},
            {301, "Moved Permanently"},
            {302, "Found"},
            {304, "Not Modified"},
            {400, "Bad Request"},
            {401, "Unauthorized"},
            {403, "Forbidden"},
            {404, "Not Found"},
            {408, "Request Timeout"},
            {413, "Payload Too Large"},
            {429, "Too Many Requests"},
            {500, "Internal Server Error"},
            {502, "Bad Gateway"},
            {503, "Service Unavailable"},
        };
        return reasons.value(status, "Status");
    }

    static QByteArray head(const HttpReply &reply, const QList<QPair<QByteArray, QByteArray>> &framing)
    {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            text += name + ": " + value + "\r\n";
        for (const auto &field : framing) {
            const bool scripted = std::any_of(reply.headers.cbegin(), reply.headers.cend(), [&](const auto &entry) {
                return entry.first.compare(field.first, Qt::CaseInsensitive) == 0;
            });
            if (!scripted)
                text += field.first + ": " + field.second + "\r\n";
        }
        return text + "\r\n";
    }

    void answer(QTcpSocket *socket, const HttpReply &reply, qsizetype request)
    {
        if (reply.kind == HttpReply::Kind::NoAnswer)
            return;
        if (reply.isHeld) {
            HttpReply released = reply;
            released.isHeld = false;
            m_held.append({QPointer<QTcpSocket>(socket), released, request});
            return;
        }
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(reply.delay, socket, [this, guarded, reply, request] {
            if (!guarded)
                return;
            m_answered.append(request);
            if (reply.kind == HttpReply::Kind::Whole)
                sendWhole(guarded, reply);
            else
                sendChunked(guarded, reply);
        });
    }

    static void sendWhole(QTcpSocket *socket, const HttpReply &reply)
    {
        const bool bodiless = reply.status == 204 || reply.status == 304;
        QList<QPair<QByteArray, QByteArray>> framing{{"Connection", "close"}};
        if (!bodiless)
            framing.append({"Content-Length", QByteArray::number(reply.body.size())});
        socket->write(head(reply, framing));
        if (!bodiless)
            socket->write(reply.cutAfterBytes < 0 ? reply.body : reply.body.left(reply.cutAfterBytes));
        socket->disconnectFromHost();
    }

    // Streams chunk after chunk on a timer owned by the socket, so a client that
    // goes away stops the stream. Without a pause between parts, the next part
    // goes as soon as the line has taken the last ones. Either way the server
    // holds little unsent: a client that stops reading stops the stream.
    void sendChunked(QTcpSocket *socket, const HttpReply &reply)
    {
        socket->write(head(reply, {{"Connection", "close"}, {"Transfer-Encoding", "chunked"}}));
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        auto next = std::make_shared<qsizetype>(0);
        auto done = std::make_shared<bool>(false);
        const auto step = [socket, timer, reply, sent, next, done, clock = m_clock, sentAt = m_partsSentAt,
                           waiting = m_waiting] {
            if (*done || socket->bytesToWrite() > kMostUnsent)
                return;
            if (reply.pauseAfterBytes >= 0 && *sent >= reply.pauseAfterBytes) {
                *done = true;
                timer->stop();
                setWaiting(*waiting, true);
                return;
            }
            const bool endless = reply.kind == HttpReply::Kind::Endless;
            const bool ending = reply.endAfterBytes >= 0 && *sent >= reply.endAfterBytes;
            if (reply.chunks.isEmpty() || (!endless && *next >= reply.chunks.size()) || ending) {
                *done = true;
                timer->stop();
                setWaiting(*waiting, true);
                if (ending && !reply.lastChunk.isEmpty())
                    socket->write(QByteArray::number(reply.lastChunk.size(), 16) + "\r\n" + reply.lastChunk + "\r\n");
                socket->write("0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            QByteArray chunk = reply.chunks.at(endless ? std::min(*next, reply.chunks.size() - 1) : *next);
            ++*next;
            const bool cut = reply.cutAfterBytes >= 0 && *sent + chunk.size() >= reply.cutAfterBytes;
            if (cut) {
                // The size line announces the whole chunk; only part of it follows.
                socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk.left(reply.cutAfterBytes - *sent));
                *done = true;
                setWaiting(*waiting, true);
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            *sent += chunk.size();
            setWaiting(*waiting, false);
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            socket->flush();
            sentAt->append(clock.elapsed());
        };
        if (reply.interval.count() > 0) {
            connect(timer, &QTimer::timeout, socket, step);
            timer->start(reply.interval);
            step();
            return;
        }
        const auto pump = [socket, done, step, waiting = m_waiting] {
            while (!*done && socket->state() == QAbstractSocket::ConnectedState
                   && socket->bytesToWrite() <= kMostUnsent)
                step();
            if (socket->bytesToWrite() > kMostUnsent)
                setWaiting(*waiting, true);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    }

    static void setWaiting(std::atomic<bool> &waiting, bool now)
    {
        if (waiting.exchange(now) != now)
            waiting.notify_all();
    }

    // The most a streaming answer leaves unsent before it waits for the line.
    static constexpr qint64 kMostUnsent = 1024 * 1024;

    struct Held
    {
        QPointer<QTcpSocket> socket;
        HttpReply reply;
        qsizetype request;
    };

    QList<Route> m_routes;
    QList<Route> m_queued;
    QList<Held> m_held;
    HttpReply m_fallback = HttpReply::text(404, "not found");
    QList<RecordedRequest> m_requests;
    QList<qsizetype> m_answered;
    QElapsedTimer m_clock;
    std::shared_ptr<QList<qint64>> m_partsSentAt = std::make_shared<QList<qint64>>();
    std::shared_ptr<std::atomic<bool>> m_waiting = std::make_shared<std::atomic<bool>>(false);
};
