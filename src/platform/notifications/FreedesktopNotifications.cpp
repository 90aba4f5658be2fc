/*
 * Sends method calls to the notification server over D-Bus and passes its answers and signals on.
 * A call whose answer matters gets a watcher, a child of the caller's context object, that runs
 * the callback and then deletes itself. The constructor hooks up the two server signals, which are
 * emitted again as Qt signals; receivers match them by the id that notify() reported.
 */
#include "FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDesktopNotifications, "quillet.notifications.dbus")

const QString FreedesktopNotifications::kService = QStringLiteral("org.freedesktop.Notifications");
const QString FreedesktopNotifications::kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString FreedesktopNotifications::kInterface = QStringLiteral("org.freedesktop.Notifications");

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected()) {
        qCInfo(lcDesktopNotifications) << "No session bus: desktop notifications are unavailable";
        return;
    }
    // Naming the service makes the bus deliver only its owner's signals.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(receiveActionInvoked(uint, QString)));
    // The slots are found by their text at run time, so their names and parameter types must match
    // the SLOT strings and the signals' D-Bus arguments.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(receiveNotificationClosed(uint, uint)));
}

void FreedesktopNotifications::getCapabilities(int timeoutMs, QObject *context,
                                               std::function<void(std::optional<QStringList>)> done)
{
    if (!m_bus.isConnected()) {
        // Queued, so done runs after this method has returned, as it does with a real reply, and
        // not at all if context is destroyed first.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    // With context as its parent the watcher dies with it, and done is then not called.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), context);
    connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        // A reply that is not a string list counts as an error too. An empty list is a real
        // answer, unlike nullopt.
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            qCDebug(lcDesktopNotifications) << "GetCapabilities failed:" << reply.error().name();
            done(std::nullopt);
            return;
        }
        done(reply.value());
    });
}

void FreedesktopNotifications::notify(const Notification &notification, QObject *context,
                                      std::function<void(std::optional<uint>, const QString &)> done)
{
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt, QStringLiteral("no session bus")); },
            Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The order and types of these arguments form the signature of the D-Bus call, so changing a
    // field's type in Notification changes what the server receives.
    call << notification.appName << notification.replacesId << notification.appIcon << notification.summary
         << notification.body << notification.actions << notification.hints << notification.expireTimeout;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), context);
    connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            done(std::nullopt, reply.error().message().isEmpty() ? reply.error().name() : reply.error().message());
        else
            done(reply.value(), QString());
    });
}

void FreedesktopNotifications::closeNotification(uint id)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    // No watcher here: the reply is dropped, and the closing shows only through
    // notificationClosed.
    m_bus.asyncCall(call);
}

void FreedesktopNotifications::receiveActionInvoked(uint id, const QString &actionKey)
{
    Q_EMIT actionInvoked(id, actionKey);
}

// The reason stays a plain number, so a value outside CloseReason is passed on as well.
void FreedesktopNotifications::receiveNotificationClosed(uint id, uint reason)
{
    Q_EMIT notificationClosed(id, reason);
}
