#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <optional>

// The desktop portal's Email interface on the test's private session bus, on
// a connection of its own as the real portal is another program: answers
// for the interface's version (at once, later, or never, as a portal still
// starting up), records each draft, reads the files behind its descriptors and
// answers on the request's path as the portal does, at once (before the call
// has returned) or later. It can refuse the call, never reply to it, and
// leave the bus as a portal that crashes.
class FakeEmailPortal : public QDBusVirtualObject
{
    Q_OBJECT

public:
    struct Draft
    {
        QStringList addresses;
        QString subject;
        QString body;
        QList<QByteArray> files;
        QString handleToken;
        QString path; // where the portal answers
    };

    // The Response code: 0 shown, 1 cancelled by the user, 2 failed; none when the portal never answers.
    std::optional<uint> response = 0;
    // How long the portal waits before it answers (the user picks a mail application); 0: at once.
    int responseDelayMs = 0;
    // An old portal: the token is not used, the request lives at a path of the portal's own.
    bool ignoresHandleToken = false;
    // The portal has an Email interface.
    bool hasEmail = true;
    // How long the portal takes to say its version (it is starting up); -1: it never says.
    int versionDelayMs = 0;
    // The call is refused with this error name; empty: taken.
    QString refusal;
    // The portal takes the call and never replies to it.
    bool hangs = false;

    FakeEmailPortal() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName())) {}

    bool start()
    {
        return m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), this)
            && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    ~FakeEmailPortal() override { leaveBus(); }

public Q_SLOTS:
    // Gone from the bus, as a portal that crashed: its names go, nothing more is answered.
    void leaveBus()
    {
        if (!m_bus.isConnected())
            return;
        const QString name = m_bus.name();
        m_bus = QDBusConnection(QStringLiteral("fakeEmailPortalGone"));
        QDBusConnection::disconnectFromBus(name);
    }

public:
    QList<Draft> drafts;
    int versionQuestions = 0;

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

    // Answers the last draft now, as the portal does once the user has chosen.
    void respond(uint code) { sendResponse(m_bus, drafts.constLast().path, code); }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == u"org.freedesktop.DBus.Properties" && message.member() == u"Get")
            return answerVersion(message, connection);
        if (message.interface() == u"org.freedesktop.portal.Email" && message.member() == u"ComposeEmail")
            return compose(message, connection);
        return false;
    }

Q_SIGNALS:
    void draftReceived();
    void versionAnswered();
    void responded(uint code);

private:
    bool answerVersion(const QDBusMessage &message, QDBusConnection connection)
    {
        ++versionQuestions;
        const QVariantList arguments = message.arguments();
        const bool known = hasEmail && arguments.size() == 2
            && arguments.at(0).toString() == u"org.freedesktop.portal.Email"
            && arguments.at(1).toString() == u"version";
        const QDBusMessage reply = known
            ? message.createReply(QVariant::fromValue(QDBusVariant(QVariant(uint(4)))))
            : message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such interface"));
        if (versionDelayMs < 0)
            return true;
        QTimer::singleShot(versionDelayMs, this, [this, connection, reply]() mutable {
            connection.send(reply);
            Q_EMIT versionAnswered();
        });
        return true;
    }

    bool compose(const QDBusMessage &message, QDBusConnection connection)
    {
        const QVariantList arguments = message.arguments();
        const QVariantMap options = arguments.size() == 2 ? qdbus_cast<QVariantMap>(arguments.at(1)) : QVariantMap();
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
        draft.path = ignoresHandleToken
            ? QStringLiteral("/org/freedesktop/portal/desktop/request/%1").arg(drafts.size() + 1)
            : requestPath(message.service(), draft.handleToken);
        drafts.append(draft);
        Q_EMIT draftReceived();
        if (!refusal.isEmpty()) {
            connection.send(message.createErrorReply(refusal, QStringLiteral("Refused")));
            return true;
        }
        if (response && responseDelayMs > 0)
            QTimer::singleShot(responseDelayMs, this, [this, path = draft.path, code = *response] {
                sendResponse(m_bus, path, code);
                Q_EMIT responded(code);
            });
        else if (response) {
            sendResponse(m_bus, draft.path, *response);
            Q_EMIT responded(*response);
        }
        if (!hangs)
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(draft.path))));
        return true;
    }

    static QString connectionName()
    {
        static int count = 0;
        return QStringLiteral("fakeEmailPortal%1").arg(++count);
    }

    QDBusConnection m_bus;
};
