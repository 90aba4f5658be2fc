#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>

// An e-mail draft with attached files, handed to the desktop's mail
// application through the xdg-desktop-portal Email interface
// (org.freedesktop.portal.Email.ComposeEmail: "addresses", "subject", "body",
// and the files as read-only descriptors in "attachment_fds"). No mail client
// is started by command line.
class ComposeEmailService : public QObject
{
    Q_OBJECT

public:
    // How long the portal may take to accept the draft.
    static constexpr int ReplyTimeout = 2000; // ms

    explicit ComposeEmailService(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    // done(true) once the portal accepted the draft; done(false) when there is
    // no portal, it fails or does not answer in time, or a file cannot be
    // opened. done runs on the main thread, unless context is gone by then.
    void compose(const QStringList &addresses, const QString &subject, const QString &body, const QStringList &files,
                 QObject *context, std::function<void(bool)> done);

private:
    QDBusConnection m_bus;
};
