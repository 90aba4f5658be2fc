#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// An HTTP listener on 127.0.0.1 with an ephemeral port that catches the
// browser's redirect at the end of a sign-in. Browsers open spare connections
// ahead of time and may leave them idle, so every connection is served until
// the redirect arrives: a GET of "/" whose head fits in kMaxRequestBytes and
// whose "state" parameter is the sign-in's own gets the fixed page and is
// reported by redirected(), and the listener then closes with every other
// connection. A GET of "/" with another "state", or none, comes from someone
// else (any local program can find the port): it gets the stray page on its
// own connection, like any other request gets a bare error, and the listener
// goes on waiting. At most kMaxConnections are open at once; a further one
// pushes out the oldest. Nothing of a request is echoed back or logged. The
// answered connection belongs to this object: keep it until the browser has
// read the answer.
class LoopbackRedirect : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxRequestBytes = 8 * 1024;
    static constexpr qsizetype kMaxConnections = 16;

    explicit LoopbackRedirect(QObject *parent = nullptr);
    ~LoopbackRedirect() override;

    // Starts listening; false when no port could be opened.
    bool listen();
    // Stops listening and drops the connections being read.
    void close();
    bool isListening() const;
    // "http://127.0.0.1:<port>/" while listening.
    QUrl redirectUri() const;

    // The "state" the redirect must carry; set it before listening.
    void setExpectedState(const QString &state);
    // The page the browser shows after the redirect (already translated).
    void setPage(const QString &title, const QString &message);
    // The page a request to "/" without the expected state gets (already translated).
    void setStrayPage(const QString &title, const QString &message);

Q_SIGNALS:
    void redirected(const QUrl &url);

private:
    void acceptConnection();
    void readRequest(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    void dropAll();
    bool carriesExpectedState(const QUrl &url) const;
    static QByteArray page(const QString &title, const QString &message);
    static void answer(QTcpSocket *socket, int status, const QByteArray &body);

    QTcpServer *m_server;
    QList<QTcpSocket *> m_sockets; // oldest first, each being read
    QByteArray m_expectedState;
    QString m_title;
    QString m_message;
    QString m_strayTitle;
    QString m_strayMessage;
    quint16 m_port = 0;
};
