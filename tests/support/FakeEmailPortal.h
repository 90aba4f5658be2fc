#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <optional>

// The desktop portal's Email interface on the test's private session bus, on
// a connection of its own as the real portal is another program: records each
// draft, reads the files behind its descriptors and answers on the request's
// path as the portal does, at once (before the call has returned) or later.
class FakeEmailPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Email")

public:
    struct Draft
    {
        QStringList addresses;
        QString subject;
        QString body;
        QList<QByteArray> files;
        QString handleToken;
    };

    // The Response code: 0 shown, 1 cancelled by the user, 2 failed; none when the portal never answers.
    std::optional<uint> response = 0;
    // How long the portal waits before it answers (the user picks a mail application); 0: at once.
    int responseDelayMs = 0;
    // An old portal: the token is not used, the request lives at a path of the portal's own.
    bool ignoresHandleToken = false;

    FakeEmailPortal() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName())) {}

    bool start()
    {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                    QDBusConnection::ExportAllSlots)
            && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    ~FakeEmailPortal() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    QList<Draft> drafts;

    // Sends a Response on a path, as someone else than the portal could.
    static void sendResponse(QDBusConnection bus, const QString &path, uint code)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << code << QVariantMap();
        bus.send(signal);
    }

    // The request path of a caller's token.
    static QString requestPath(QString caller, const QString &token)
    {
        caller.remove(0, 1).replace(u'.', u'_');
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(caller, token);
    }

public Q_SLOTS:
    QDBusObjectPath ComposeEmail(const QString &, const QVariantMap &options)
    {
        Draft draft;
        draft.addresses = options.value(QStringLiteral("addresses")).toStringList();
        draft.subject = options.value(QStringLiteral("subject")).toString();
        draft.body = options.value(QStringLiteral("body")).toString();
        draft.handleToken = options.value(QStringLiteral("handle_token")).toString();
        const auto descriptors =
            qdbus_cast<QList<QDBusUnixFileDescriptor>>(options.value(QStringLiteral("attachment_fds")));
        for (const QDBusUnixFileDescriptor &descriptor : descriptors) {
            QFile file;
            if (file.open(descriptor.fileDescriptor(), QIODevice::ReadOnly))
                draft.files.append(file.readAll());
        }
        drafts.append(draft);
        const QString path = ignoresHandleToken
            ? QStringLiteral("/org/freedesktop/portal/desktop/request/%1").arg(drafts.size())
            : requestPath(message().service(), draft.handleToken);
        if (response && responseDelayMs > 0)
            QTimer::singleShot(responseDelayMs, this,
                               [this, path, code = *response] { sendResponse(m_bus, path, code); });
        else if (response)
            sendResponse(m_bus, path, *response);
        return QDBusObjectPath(path);
    }

private:
    static QString connectionName()
    {
        static int count = 0;
        return QStringLiteral("fakeEmailPortal%1").arg(++count);
    }

    QDBusConnection m_bus;
};
