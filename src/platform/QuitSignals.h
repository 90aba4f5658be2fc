#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

// The signals that ask a desktop application to end: SIGTERM (a log-out or a
// shutdown on a systemd or Wayland session, `kill`), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal or the session went away). While an
// object of this class lives, each of them reaches the main thread as
// quitRequested(), once, so that the application can end as it does from its
// menu. A second SIGTERM or SIGINT ends the process at once with the signal's
// own action; SIGHUP never does, since systemd sends it right behind the
// SIGTERM that ends a session. A signal that was ignored when the object was
// made (nohup, a background job) stays ignored.
//
// The handler only writes the signal's number to a socket pair (the self-pipe
// pattern); a socket notifier reads it on the thread the object lives in.
// One object at a time.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    static constexpr std::array<int, 3> Handled = {SIGTERM, SIGINT, SIGHUP};

    explicit QuitSignals(QObject *parent = nullptr);
    // The signals get back the actions they had before.
    ~QuitSignals() override;

    // False when the socket pair could not be made: the signals then keep their actions.
    bool isListening() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // The first of the signals; number is SIGTERM, SIGINT or SIGHUP.
    void quitRequested(int number);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, Handled.size()> m_previous{};
    std::array<bool, Handled.size()> m_installed{};
};
