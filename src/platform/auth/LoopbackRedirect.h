#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A one-shot HTTP listener on 127.0.0.1 with an ephemeral port that catches
// the browser's redirect at the end of a sign-in. It serves exactly one
// request: a GET of "/" (with any query) whose head fits in kMaxRequestBytes
// gets the fixed page and is reported by redirected(); anything else gets a
// bare error and is reported by failed(). Either way the listener then closes.
// Nothing of the request is echoed back or logged. The answered connection
// belongs to this object: keep it until the browser has read the answer.
class LoopbackRedirect : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxRequestBytes = 8 * 1024;

    explicit LoopbackRedirect(QObject *parent = nullptr);
    ~LoopbackRedirect() override;

    // Starts listening; false when no port could be opened.
    bool listen();
    // Stops listening and drops a connection being read.
    void close();
    bool isListening() const;
    // "http://127.0.0.1:<port>/" while listening.
    QUrl redirectUri() const;

    // The page the browser shows after the redirect (already translated).
    void setPage(const QString &title, const QString &message);

Q_SIGNALS:
    void redirected(const QUrl &url);
    void failed();

private:
    void acceptConnection();
    void readRequest();
    void answer(QTcpSocket *socket, int status, const QByteArray &body);

    QTcpServer *m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QString m_title;
    QString m_message;
    quint16 m_port = 0;
};
