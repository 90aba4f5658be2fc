#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// A client of the desktop's notification server, org.freedesktop.Notifications
// on the session bus: Notify,
// GetCapabilities, CloseNotification, and the ActionInvoked and
// NotificationClosed signals. Signals are received from the owner of the
// service name only, so another client on the bus cannot fake a click.
// Calls are asynchronous and report back on the main thread.
class FreedesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static const QString kService;   // "org.freedesktop.Notifications"
    static const QString kPath;      // "/org/freedesktop/Notifications"
    static const QString kInterface; // "org.freedesktop.Notifications"

    // Why a bubble closed, as the NotificationClosed signal gives it.
    enum CloseReason : uint { Expired = 1, DismissedByUser = 2, ClosedByCall = 3, Undefined = 4 };

    struct Notification
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions; // key, label, key, label, ...
        QVariantMap hints;
        int expireTimeout = -1; // the server's default
    };

    explicit FreedesktopNotifications(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                      QObject *parent = nullptr);

    // Whether there is a bus at all.
    bool isConnected() const { return m_bus.isConnected(); }

    // Calls done with the server's capabilities ("actions", "body-markup", ...),
    // or with nothing when no server answered within timeoutMs.
    void getCapabilities(int timeoutMs, QObject *context, std::function<void(std::optional<QStringList>)> done);
    // Calls done with the id the server gave the bubble, or with nothing and
    // the bus's error text.
    void notify(const Notification &notification, QObject *context,
                std::function<void(std::optional<uint> id, const QString &error)> done);
    void closeNotification(uint id);

Q_SIGNALS:
    // The user chose an action; "default" is a click on the bubble itself.
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private Q_SLOTS:
    void receiveActionInvoked(uint id, const QString &actionKey);
    void receiveNotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
};
