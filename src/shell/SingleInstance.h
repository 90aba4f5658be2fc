#pragma once

#include "platform/LibraryLock.h"

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running application per library (data root). The first launch takes
// the library's lock (LibraryLock, in the library folder itself) and listens
// on a local socket that only the user can reach, in the user's runtime
// folder ($XDG_RUNTIME_DIR); a later launch hands its arguments (URLs) over
// that socket to the running one and exits. A launch that finds the library
// taken but cannot reach the Quillet that holds it (another runtime folder:
// another session, another display, a sandbox) runs nothing on it, nor does
// one that finds at the lock's place something no Quillet leaves there. The
// running one emits argumentsReceived(); bringing its window forward is up to
// whoever listens.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        Primary,      // this process is the running instance and now listens
        HandedOver,   // a running instance took the arguments: exit
        Unresponsive, // an instance is running but did not take them: exit
        Standalone,   // nothing runs, but listening failed: runs on its own
        LibraryInUse, // another Quillet holds the library and cannot be reached: exit without touching it
        LockBlocked,  // what stands at the lock file's place, or its guard's, is no lock (see lockFault()): exit
                      // without touching it
    };

    // The most a launch waits for the guard that keeps two launches from both deciding to be the first.
    static constexpr int kLaunchGuardWaitMs = 5000;

    // <runtime folder>/Quillet-<digest of the data root>.socket
    static QString defaultServerName();
    static QString defaultLibraryFolder();

    // libraryFolder: the data root whose lock this instance takes.
    explicit SingleInstance(const QString &serverName = defaultServerName(),
                            const QString &libraryFolder = defaultLibraryFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    QString serverName() const { return m_serverName; }
    QString lockFilePath() const { return m_library.faultPath(); }
    LibraryLock::Fault lockFault() const { return m_library.fault(); }
    LibraryLock::Place lockFaultPlace() const { return m_library.faultPlace(); }
    bool isListening() const;

    // Hands arguments to a running instance, or becomes the running instance
    // (holding the library until destroyed). Blocks for at most a few
    // seconds; never needs an event loop.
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
    LibraryLock m_library;
    QLocalServer *m_server = nullptr;
};
