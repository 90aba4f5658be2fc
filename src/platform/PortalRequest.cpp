#include "PortalRequest.h"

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
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(Answer::TimedOut); });
    // The service name makes the bus pass on only what its owner sends.
    m_listening = m_bus.connect(QString::fromLatin1(Service), m_path, kInterface, kSignal, this,
                                SLOT(onResponse(uint, QVariantMap)));
}

PortalRequest::~PortalRequest()
{
    stopListening();
}

void PortalRequest::stopListening()
{
    if (m_listening)
        m_bus.disconnect(QString::fromLatin1(Service), m_path, kInterface, kSignal, this,
                         SLOT(onResponse(uint, QVariantMap)));
    m_listening = false;
}

void PortalRequest::awaitAnswer(int timeoutMs)
{
    if (!m_finished)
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
    stopListening();
    Q_EMIT answered(answer);
}
