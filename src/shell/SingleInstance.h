#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running application per user and data root. The first launch listens
// on a local socket that only the user can reach, in the user's runtime
// folder ($XDG_RUNTIME_DIR); a later launch hands its arguments (URLs) over
// that socket to the running one and exits. The running one emits
// argumentsReceived(); bringing its window forward is up to whoever listens.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        Primary,      // this process is the running instance and now listens
        HandedOver,   // a running instance took the arguments: exit
        Unresponsive, // an instance is running but did not take them: exit
        Standalone,   // nothing runs, but listening failed: runs on its own
    };

    // <runtime folder>/Quillet-<digest of the data root>.socket
    static QString defaultServerName();

    explicit SingleInstance(const QString &serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    QString serverName() const { return m_serverName; }
    bool isListening() const;

    // Hands arguments to a running instance, or becomes the running instance.
    // Blocks for at most a few seconds; never needs an event loop.
    Role start(const QStringList &arguments);

Q_SIGNALS:
    void argumentsReceived(const QStringList &arguments);

private:
    enum class Delivery { Delivered, NoInstance, NoAnswer };

    Delivery handOver(const QStringList &arguments) const;
    bool listen();
    void acceptConnection();
    void readFrom(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
