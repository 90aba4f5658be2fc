#include "PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSignal = QStringLiteral("Response");

// The path the portal gives a request: the caller's unique name without its
// ":" and with "_" for ".", and the caller's token.
QString predictedPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

PortalRequest::PortalRequest(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus),
      m_token(QStringLiteral("quillet%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))),
      m_path(predictedPath(m_bus, m_token))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(Answer::Unanswered); });
    m_portalWatcher.setConnection(m_bus);
    m_portalWatcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_portalWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { finish(Answer::Unanswered); });
    listen(m_path);
}

PortalRequest::~PortalRequest()
{
    stopListening();
}

void PortalRequest::listen(const QString &path)
{
    stopListening();
    // The service name makes the bus pass on only what its owner sends.
    if (m_bus.connect(QString::fromLatin1(Service), path, kInterface, kSignal, this,
                      SLOT(onResponse(uint, QVariantMap))))
        m_listenedPath = path;
}

void PortalRequest::stopListening()
{
    if (!m_listenedPath.isEmpty())
        m_bus.disconnect(QString::fromLatin1(Service), m_listenedPath, kInterface, kSignal, this,
                         SLOT(onResponse(uint, QVariantMap)));
    m_listenedPath.clear();
}

void PortalRequest::watchPortal(const QString &uniqueName)
{
    if (m_finished || uniqueName.isEmpty())
        return;
    m_portalWatcher.setWatchedServices({uniqueName});
    // The portal may have left before the watch began: the bus answers in order, so asking now misses nothing.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
        << uniqueName;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<bool> reply = *w;
        if (!reply.isError() && !reply.value())
            finish(Answer::Unanswered);
    });
}

void PortalRequest::awaitAnswer(const QString &path, int timeoutMs)
{
    if (m_finished)
        return;
    if (path != m_path && path != m_listenedPath)
        listen(path);
    m_timeout.start(timeoutMs);
}

void PortalRequest::onResponse(uint code, const QVariantMap &)
{
    finish(code == 0 ? Answer::Done : code == 1 ? Answer::Cancelled : Answer::Failed);
}

void PortalRequest::finish(Answer answer)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeout.stop();
    m_portalWatcher.setWatchedServices({});
    stopListening();
    Q_EMIT answered(answer);
}
