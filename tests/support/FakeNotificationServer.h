#pragma once

#include "TestWaits.h"
#include "platform/notifications/FreedesktopNotifications.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

// A desktop notification server (org.freedesktop.Notifications) on a private
// session bus, for tests run under dbus-run-session. It owns the service name
// on a connection of its own, answers Notify (ids 1, 2, ...), GetCapabilities,
// GetServerInformation and CloseNotification, records every call, and emits
// ActionInvoked and NotificationClosed when the test asks. An impostor
// connection that does not own the name can emit the same signals.
class FakeNotificationServer : public QDBusVirtualObject
{
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

    struct NotifyCall
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0; // the id the server answered with
    };

    explicit FakeNotificationServer(const QStringList &capabilities = {QStringLiteral("actions"),
                                                                       QStringLiteral("body")},
                                    const QString &connectionName = QStringLiteral("fake-notification-server"))
        : m_connectionName(connectionName),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
          m_capabilities(capabilities)
    {
        m_bus.registerVirtualObject(kPath, this);
        m_registered = m_bus.registerService(kService);
    }
    ~FakeNotificationServer() override
    {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(m_connectionName);
        if (!m_impostorName.isEmpty())
            QDBusConnection::disconnectFromBus(m_impostorName);
    }

    // Whether the fake owns the service name (false without a session bus).
    bool isRegistered() const { return m_registered; }

    void setCapabilities(const QStringList &capabilities) { m_capabilities = capabilities; }
    // No answer to GetCapabilities at all; the caller's timeout decides.
    void setSilent(bool silent) { m_silent = silent; }
    // Notify answers with a D-Bus error instead of an id.
    void setFailingNotify(bool failing) { m_failingNotify = failing; }

    const QList<NotifyCall> &notifyCalls() const { return m_notifyCalls; }
    int capabilityCalls() const { return m_capabilityCalls; }
    const QList<uint> &closeCalls() const { return m_closeCalls; }
    bool waitForNotifyCalls(qsizetype count)
    {
        return TestWaits::until([this, count] { return m_notifyCalls.size() >= count; });
    }

    // An id the server never hands out.
    static constexpr uint kUnknownId = 0xffffffffu;
    // Waits until client has had every signal sent before this call, the impostor's too: a click on a bubble
    // the server never showed, sent now, reaches it after them (the bus passes messages on in the order it
    // takes them in, and it has taken in the impostor's before the impostor's send returns).
    bool signalsReached(FreedesktopNotifications &client)
    {
        bool reached = false;
        const QMetaObject::Connection seen = QObject::connect(&client, &FreedesktopNotifications::actionInvoked,
                                                              &client, [&reached](uint id, const QString &) {
                                                                  if (id == kUnknownId)
                                                                      reached = true;
                                                              });
        emitActionInvoked(kUnknownId, QStringLiteral("default"));
        const bool ok = TestWaits::until([&reached] { return reached; });
        QObject::disconnect(seen);
        return ok;
    }

    void emitActionInvoked(uint id, const QString &actionKey, bool fromImpostor = false)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
        signal << id << actionKey;
        send(signal, fromImpostor);
    }
    void emitNotificationClosed(uint id, uint reason, bool fromImpostor = false)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
        signal << id << reason;
        send(signal, fromImpostor);
    }

    QString introspect(const QString &) const override
    {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Notifications\">"
            "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" "
            "direction=\"in\"/>"
            "<arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
            "<method name=\"GetServerInformation\"><arg type=\"s\" direction=\"out\"/><arg type=\"s\" "
            "direction=\"out\"/>"
            "<arg type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/></method>"
            "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
            "<signal name=\"ActionInvoked\"><arg type=\"u\"/><arg type=\"s\"/></signal>"
            "<signal name=\"NotificationClosed\"><arg type=\"u\"/><arg type=\"u\"/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != kInterface)
            return false;
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (member == u"GetCapabilities") {
            ++m_capabilityCalls;
            if (!m_silent)
                connection.send(message.createReply(QVariant(m_capabilities)));
            return true;
        }
        if (member == u"GetServerInformation") {
            connection.send(message.createReply({QStringLiteral("fake"), QStringLiteral("Quillet tests"),
                                                 QStringLiteral("1.0"), QStringLiteral("1.2")}));
            return true;
        }
        if (member == u"CloseNotification" && args.size() == 1) {
            m_closeCalls.append(args.at(0).toUInt());
            connection.send(message.createReply());
            return true;
        }
        if (member == u"Notify" && args.size() == 8) {
            if (m_failingNotify) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                         QStringLiteral("refused")));
                return true;
            }
            NotifyCall call{args.at(0).toString(),
                            args.at(1).toUInt(),
                            args.at(2).toString(),
                            args.at(3).toString(),
                            args.at(4).toString(),
                            args.at(5).toStringList(),
                            qdbus_cast<QVariantMap>(args.at(6)),
                            args.at(7).toInt(),
                            ++m_lastId};
            m_notifyCalls.append(call);
            connection.send(message.createReply(QVariant::fromValue(call.id)));
            return true;
        }
        return false;
    }

private:
    void send(const QDBusMessage &signal, bool fromImpostor)
    {
        if (!fromImpostor) {
            m_bus.send(signal);
            return;
        }
        if (m_impostorName.isEmpty()) {
            m_impostorName = m_connectionName + QStringLiteral("-impostor");
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_impostorName);
        }
        const QDBusConnection impostor(m_impostorName);
        impostor.send(signal);
        // A call to the bus on the same connection: once it is answered, the bus has taken the signal in.
        impostor.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }

    QString m_connectionName;
    QString m_impostorName;
    QDBusConnection m_bus;
    QStringList m_capabilities;
    bool m_registered = false;
    bool m_silent = false;
    bool m_failingNotify = false;
    int m_capabilityCalls = 0;
    uint m_lastId = 0;
    QList<NotifyCall> m_notifyCalls;
    QList<uint> m_closeCalls;
};
