#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A one-answer HTTP server on 127.0.0.1 with an ephemeral port: every request
// gets the same status and body. Records the request lines it received.
class LocalHttpServer : public QTcpServer
{
public:
    LocalHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, &LocalHttpServer::answer);
        listen(QHostAddress::LocalHost, 0);
    }

    void setResponse(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        m_status = status;
        m_body = body;
        m_contentType = contentType;
    }

    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    const QList<QByteArray> &requestLines() const { return m_requestLines; }

private:
    void answer()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_buffer[socket] += socket->readAll();
                const QByteArray &request = m_buffer[socket];
                if (!request.contains("\r\n\r\n"))
                    return;
                m_requestLines.append(request.left(request.indexOf("\r\n")));
                m_buffer.remove(socket);
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\nContent-Type: " + m_contentType
                              + "\r\nContent-Length: " + QByteArray::number(m_body.size())
                              + "\r\nConnection: close\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    QList<QByteArray> m_requestLines;
    QHash<QTcpSocket *, QByteArray> m_buffer;
};
