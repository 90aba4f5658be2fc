#pragma once

#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/types.h>

// A private PulseAudio server with the devices a test gives it, started in a folder of its own; PULSE_SERVER
// points at it while the object lives and gets its old value back after. It is stopped by its pid, and stops by
// itself after a minute without clients should the test die first. isRunning() is false when it could not start
// (no pulseaudio installed).
class PrivateSoundServer
{
public:
    PrivateSoundServer() : m_previous(qgetenv("PULSE_SERVER")), m_hadPrevious(qEnvironmentVariableIsSet("PULSE_SERVER"))
    {
    }

    ~PrivateSoundServer()
    {
        if (m_hadPrevious)
            qputenv("PULSE_SERVER", m_previous);
        else
            qunsetenv("PULSE_SERVER");
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        while (::kill(m_pid, 0) == 0 && !TestWaits::limit().hasExpired())
            QThread::msleep(20);
    }

    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    bool isRunning() const { return m_pid > 0; }
    // A file in the server's own folder.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

protected:
    // Starts the server with these modules (each "name arguments") besides its socket.
    void start(const QStringList &modules)
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("pulse")))
            return;
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = m_dir.filePath(QStringLiteral("pulse/native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PULSE_SERVER"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("pulse")));
        environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("PULSE_COOKIE"), m_dir.filePath(QStringLiteral("cookie")));
        // Off every D-Bus bus: on a session bus each PulseAudio takes the name org.PulseAudio1, so a second one
        // (this beside the audio rig's or the desktop's) would refuse to start. An address that leads nowhere
        // also keeps libdbus from launching a bus of its own.
        const QString noBus = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), noBus);
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), noBus);
        QStringList arguments{QStringLiteral("-D"),
                              QStringLiteral("-n"),
                              QStringLiteral("--exit-idle-time=60"),
                              QStringLiteral("--use-pid-file=yes"),
                              QStringLiteral("--log-target=file:") + m_dir.filePath(QStringLiteral("pulse.log")),
                              QStringLiteral("--load=module-native-protocol-unix socket=") + socket
                                  + QStringLiteral(" auth-anonymous=1")};
        for (const QString &module : modules)
            arguments.append(QStringLiteral("--load=") + module);
        QProcess daemon;
        daemon.setProcessEnvironment(environment);
        // -D returns once the daemon listens.
        daemon.start(QStringLiteral("pulseaudio"), arguments);
        if (!daemon.waitForFinished(-1) || daemon.exitStatus() != QProcess::NormalExit || daemon.exitCode() != 0)
            return;
        m_pid = readPid();
        if (m_pid <= 0)
            return;
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    }

private:
    pid_t readPid() const
    {
        QFile file(m_dir.filePath(QStringLiteral("pulse/pid")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return pid_t(file.readAll().trimmed().toInt());
    }

    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
    pid_t m_pid = 0;
};
