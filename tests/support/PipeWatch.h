#pragma once

#include <QFile>
#include <QString>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// Watches a named pipe while work that must never open it runs on another
// thread: whoever waits in opening it is let go again at once, so that the
// work ends either way, and is remembered. Writing into the pipe after all
// ends nothing: SIGPIPE is ignored while a watch lives.
class PipeWatch
{
public:
    explicit PipeWatch(const QString &pipe) : m_pipe(QFile::encodeName(pipe))
    {
        m_sigpipe = std::signal(SIGPIPE, SIG_IGN);
    }
    ~PipeWatch() { std::signal(SIGPIPE, m_sigpipe); }
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    // Watches until done() answers true.
    template<class Done> void until(Done done)
    {
        while (!done()) {
            m_opened = hasReader() || m_opened;
            releaseWriters();
            QThread::yieldCurrentThread();
        }
    }
    bool wasOpened() const { return m_opened; }

private:
    // Whether some thread has the pipe open for reading (or waits in opening
    // it so): only then may a writer open it without waiting.
    bool hasReader() const
    {
        const int writer = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0)
            return false;
        ::close(writer);
        return true;
    }
    // Lets go whoever waits in opening the pipe for writing.
    void releaseWriters() const
    {
        const int reader = ::open(m_pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader >= 0)
            ::close(reader);
    }

    QByteArray m_pipe;
    void (*m_sigpipe)(int) = SIG_DFL;
    bool m_opened = false;
};
