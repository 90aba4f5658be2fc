#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>

class PortalRequest;

// An e-mail draft with attached files, handed to the desktop's mail
// application through the xdg-desktop-portal Email interface
// (org.freedesktop.portal.Email.ComposeEmail: "addresses", "subject", "body",
// and the files as read-only descriptors in "attachment_fds"). The portal is
// first asked for the interface's version: only a portal that answers within
// ReplyTimeout is given the draft, so a portal still starting up after that
// never gets it. Once the draft has been sent, the portal may show it at any
// moment: whatever happens then, the outcome never invites a second draft
// unless the portal itself answers that it did not show it. Its answer is
// awaited for as long as the user may keep its dialog open, or until the
// portal leaves the bus. No mail client is started by command line.
class ComposeEmailService : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Shown,     // the mail application shows the draft
        Cancelled, // the user dismissed the portal's dialog
        // The portal does not show it and never will: there is none (or it did not answer in
        // time, before the draft was sent), it refused the call, a file cannot be opened, or it
        // answered that it failed. Another way of opening the draft may be tried.
        NotShown,
        // The portal may have the draft but did not say whether it shows it: no answer in
        // time, or the portal left the bus. Nothing else may be opened.
        Unconfirmed,
    };

    // How long the portal may take to answer that it is there.
    static constexpr int ReplyTimeout = 2000; // ms
    // How long the portal may take to answer once it has the draft: it may ask
    // the user to pick a mail application first, and the user may take a while.
    static constexpr int AnswerTimeout = 10 * 60 * 1000; // ms

    explicit ComposeEmailService(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void setReplyTimeout(int milliseconds) { m_replyTimeout = milliseconds; }
    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

    // taken runs once the portal has accepted the draft, while its answer is
    // awaited (never after done); done runs once with the outcome. Both run on
    // the main thread, unless context is gone by then.
    void compose(const QStringList &addresses, const QString &subject, const QString &body, const QStringList &files,
                 QObject *context, std::function<void()> taken, std::function<void(Outcome)> done);

private:
    void send(PortalRequest *request, const QVariantMap &options, const std::function<void()> &taken);

    QDBusConnection m_bus;
    int m_replyTimeout = ReplyTimeout;
    int m_answerTimeout = AnswerTimeout;
};
