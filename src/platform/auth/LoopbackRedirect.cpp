#include "LoopbackRedirect.h"

#include <QTcpServer>
#include <QTcpSocket>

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
    close();
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void LoopbackRedirect::close()
{
    m_server->close();
    m_buffer.clear();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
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

void LoopbackRedirect::setPage(const QString &title, const QString &message)
{
    m_title = title;
    m_message = message;
}

void LoopbackRedirect::acceptConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_socket) {
            // One request only: later connections are refused outright.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        m_socket = socket;
        // Nobody else may reach the port once the browser is connected.
        m_server->pauseAccepting();
        connect(socket, &QTcpSocket::readyRead, this, &LoopbackRedirect::readRequest);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackRedirect::readRequest()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    QTcpSocket *socket = m_socket;
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0 && m_buffer.size() < kMaxRequestBytes)
        return;
    socket->disconnect(this);
    m_socket = nullptr;
    m_server->close();
    if (headEnd < 0 || headEnd > kMaxRequestBytes) {
        answer(socket, 431, QByteArray());
        Q_EMIT failed();
        return;
    }
    const QList<QByteArray> requestLine = m_buffer.left(m_buffer.indexOf("\r\n")).split(' ');
    m_buffer.clear();
    const QByteArray method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype queryStart = target.indexOf('?');
    const QByteArray path = queryStart < 0 ? target : target.left(queryStart);
    if (requestLine.size() != 3 || method != "GET" || path != "/") {
        answer(socket, method == "GET" ? 404 : 405, QByteArray());
        Q_EMIT failed();
        return;
    }
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
                                        "<h1>%1</h1><p>%2</p></body></html>")
                             .arg(m_title.toHtmlEscaped(), m_message.toHtmlEscaped());
    answer(socket, 200, page.toUtf8());
    QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
    url.setQuery(queryStart < 0 ? QString() : QString::fromLatin1(target.mid(queryStart + 1)), QUrl::StrictMode);
    Q_EMIT redirected(url);
}

void LoopbackRedirect::answer(QTcpSocket *socket, int status, const QByteArray &body)
{
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    reply += "Content-Type: text/html; charset=utf-8\r\n";
    reply += "Cache-Control: no-store\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    reply += body;
    socket->write(reply);
    socket->disconnectFromHost();
}
