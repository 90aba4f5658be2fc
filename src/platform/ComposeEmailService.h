#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>

// An e-mail draft with attached files, handed to the desktop's mail
// application through the xdg-desktop-portal Email interface
// (org.freedesktop.portal.Email.ComposeEmail: "addresses", "subject", "body",
// and the files as read-only descriptors in "attachment_fds"). The call only
// starts a portal request; whether a draft opened is the request's answer.
// Once the portal has taken the call, its answer is awaited for as long as
// the user may keep its dialog open: the portal may show the draft at any
// moment until then. No mail client is started by command line.
class ComposeEmailService : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Shown,     // the mail application shows the draft
        Cancelled, // the user dismissed the portal's dialog
        Failed,    // no portal, the call not taken in time, an error, or a file that cannot be opened
        // The portal took the call but gave no answer within the answer
        // timeout: the draft may still show, so nothing else may be opened.
        NoAnswer,
    };

    // How long the portal may take to take the call (the portal is there at all).
    static constexpr int ReplyTimeout = 2000; // ms
    // How long the portal may take to answer once it has the call: it may ask
    // the user to pick a mail application first, and the user may take a while.
    static constexpr int AnswerTimeout = 10 * 60 * 1000; // ms

    explicit ComposeEmailService(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

    // done runs once on the main thread, unless context is gone by then.
    void compose(const QStringList &addresses, const QString &subject, const QString &body, const QStringList &files,
                 QObject *context, std::function<void(Outcome)> done);

private:
    QDBusConnection m_bus;
    int m_answerTimeout = AnswerTimeout;
};
