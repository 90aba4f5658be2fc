#include "QuitSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcQuitSignals, "quillet.quitsignals")

namespace {

// Written by the handler, read by the notifier.
int quitSignalWriteEnd = -1;
int quitSignalReadEnd = -1;
// Set by the handler only: a quit was asked for; a SIGTERM or SIGINT came. Two
// signals may be handled at the same moment in two threads: each flag is
// taken by one of them.
std::atomic<bool> quitSignalAsked = false;
std::atomic<bool> quitSignalInsisted = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only use lock-free atomics");

// Runs in whatever thread the signal lands in: only async-signal-safe calls.
void onQuitSignal(int number)
{
    const bool insists = number != SIGHUP;
    if (insists && quitSignalInsisted.exchange(true)) {
        // Asked again: the signal's own action ends the process once this handler returns.
        struct sigaction ownAction = {};
        ownAction.sa_handler = SIG_DFL;
        sigemptyset(&ownAction.sa_mask);
        sigaction(number, &ownAction, nullptr);
        raise(number);
        return;
    }
    if (quitSignalAsked.exchange(true))
        return;
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(quitSignalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(quitSignalWriteEnd < 0);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        qCWarning(lcQuitSignals) << "No socket pair for the quit signals:" << strerror(errno);
        return;
    }
    quitSignalReadEnd = ends[0];
    quitSignalWriteEnd = ends[1];
    quitSignalAsked = false;
    quitSignalInsisted = false;
    m_notifier = new QSocketNotifier(quitSignalReadEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // One handler at a time, whichever of the signals comes.
    for (const int number : Handled)
        sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i) {
        if (sigaction(Handled[i], nullptr, &m_previous[i]) != 0 || m_previous[i].sa_handler == SIG_IGN)
            continue;
        m_installed[i] = sigaction(Handled[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals()
{
    for (std::size_t i = 0; i < Handled.size(); ++i) {
        if (m_installed[i])
            sigaction(Handled[i], &m_previous[i], nullptr);
    }
    if (!m_notifier)
        return;
    delete m_notifier;
    ::close(quitSignalWriteEnd);
    ::close(quitSignalReadEnd);
    quitSignalWriteEnd = -1;
    quitSignalReadEnd = -1;
}

void QuitSignals::readSignal()
{
    char byte = 0;
    bool received = false;
    // The handler writes one byte a run of the application; read whatever is there.
    while (::read(quitSignalReadEnd, &byte, 1) == 1)
        received = true;
    if (!received)
        return;
    qCInfo(lcQuitSignals) << "Signal" << int(byte) << "received: quitting";
    Q_EMIT quitRequested(byte);
}
