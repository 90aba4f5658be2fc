/*
 * Runs a small HTTP exchange on Qt's event loop. listen() opens the server, acceptConnection()
 * takes each socket into m_sockets, and readRequest() gathers the head piece by piece until it can
 * answer. A socket about to be answered leaves m_sockets first, so closing the listener cuts off
 * the others but not the reply. Until setExpectedState() has been given a text, no request counts
 * as the redirect.
 */
#include "LoopbackRedirect.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// The head read so far lives on the socket itself.
constexpr const char *kBufferProperty = "loopbackHead";

} // namespace

LoopbackRedirect::LoopbackRedirect(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackRedirect::acceptConnection);
}

LoopbackRedirect::~LoopbackRedirect()
{
    close();
}

bool LoopbackRedirect::listen()
{
    // Makes a second call start afresh; port 0 below then lets the system pick a free port.
    close();
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void LoopbackRedirect::close()
{
    m_server->close();
    dropAll();
}

void LoopbackRedirect::dropAll()
{
    const QList<QTcpSocket *> sockets = std::exchange(m_sockets, {});
    for (QTcpSocket *socket : sockets) {
        // The handlers are cut first because abort() emits disconnected at once, which would call
        // back into forget().
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool LoopbackRedirect::isListening() const
{
    return m_server->isListening();
}

QUrl LoopbackRedirect::redirectUri() const
{
    if (!m_server->isListening())
        return {};
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort()));
}

void LoopbackRedirect::setExpectedState(const QString &state)
{
    m_expectedState = state.toUtf8();
}

void LoopbackRedirect::setPage(const QString &title, const QString &message)
{
    m_title = title;
    m_message = message;
}

void LoopbackRedirect::setStrayPage(const QString &title, const QString &message)
{
    m_strayTitle = title;
    m_strayMessage = message;
}

void LoopbackRedirect::acceptConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_sockets.size() >= kMaxConnections) {
            QTcpSocket *oldest = m_sockets.constFirst();
            // Must come before abort(), for the same reason as in dropAll().
            forget(oldest);
            oldest->abort();
            oldest->deleteLater();
        }
        socket->setParent(this);
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackRedirect::forget(QTcpSocket *socket)
{
    socket->disconnect(this);
    m_sockets.removeOne(socket);
}

void LoopbackRedirect::readRequest(QTcpSocket *socket)
{
    // The 4 extra bytes leave room for the blank line that ends a head of the full permitted size.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->read(kMaxRequestBytes + 4);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0 && buffer.size() < kMaxRequestBytes) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    socket->setProperty(kBufferProperty, QVariant());
    // Also keeps later data from starting a second answer, and dropAll() from aborting this
    // socket.
    forget(socket); // this connection is answered now, whatever it asked
    if (headEnd < 0 || headEnd > kMaxRequestBytes) {
        answer(socket, 431, QByteArray());
        return;
    }
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QByteArray method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype queryStart = target.indexOf('?');
    const QByteArray path = queryStart < 0 ? target : target.left(queryStart);
    // "GET /?state=x HTTP/1.1" splits into three parts with path "/"; "GET /favicon.ico HTTP/1.1"
    // gets 404 and any POST gets 405.
    if (requestLine.size() != 3 || method != "GET" || path != "/") {
        answer(socket, method == "GET" ? 404 : 405, QByteArray());
        return;
    }
    QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
    // Strict mode refuses a malformed query, where the default would try to repair it.
    url.setQuery(queryStart < 0 ? QString() : QString::fromLatin1(target.mid(queryStart + 1)), QUrl::StrictMode);
    if (!carriesExpectedState(url)) {
        answer(socket, 400, page(m_strayTitle, m_strayMessage));
        return;
    }
    // The redirect: nobody else may reach the port, spare connections go.
    m_server->close();
    dropAll();
    answer(socket, 200, page(m_title, m_message));
    // Emitted last, when the reply is already queued, so a receiver may call close() without
    // losing it.
    Q_EMIT redirected(url);
}

// Compared in a time that does not depend on where the texts differ.
bool LoopbackRedirect::carriesExpectedState(const QUrl &url) const
{
    const QByteArray state = QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toUtf8();
    // An empty expected state matches nothing, not even a request with an empty "state".
    if (m_expectedState.isEmpty() || state.size() != m_expectedState.size())
        return false;
    // Gathers the differing bits of every byte pair: 'a' against 'b' gives 0x61 ^ 0x62 = 3, and no
    // later pair can clear it.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < state.size(); ++i)
        difference |= static_cast<unsigned char>(state.at(i) ^ m_expectedState.at(i));
    return difference == 0;
}

QByteArray LoopbackRedirect::page(const QString &title, const QString &message)
{
    // Both texts go in with one arg() call, so a "%2" inside the title is not taken for a
    // placeholder.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
                          "<h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), message.toHtmlEscaped())
        .toUtf8();
}

// The socket stays a child of this object until the peer has read the answer and hung up.
void LoopbackRedirect::answer(QTcpSocket *socket, int status, const QByteArray &body)
{
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    reply += "Content-Type: text/html; charset=utf-8\r\n";
    reply += "Cache-Control: no-store\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    reply += body;
    socket->write(reply);
    // Lets the buffered reply go out before closing, where abort() would discard it.
    socket->disconnectFromHost();
    // forget() removed the handler that would have deleted the socket, so it now deletes itself.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
