#include "ComposeEmailService.h"

#include "EmailLog.h"
#include "PortalRequest.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QPointer>
#include <QVariantMap>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kEmailInterface = QStringLiteral("org.freedesktop.portal.Email");

// Read-only descriptors of the files, in order; none when one cannot be opened.
std::optional<QList<QDBusUnixFileDescriptor>> openFiles(const QStringList &files)
{
    QList<QDBusUnixFileDescriptor> descriptors;
    for (const QString &file : files) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        descriptors.append(QDBusUnixFileDescriptor(fd)); // keeps its own duplicate
        ::close(fd);
    }
    return descriptors;
}

ComposeEmailService::Outcome outcomeOf(PortalRequest::Answer answer)
{
    switch (answer) {
    case PortalRequest::Answer::Done: return ComposeEmailService::Outcome::Shown;
    case PortalRequest::Answer::Cancelled: return ComposeEmailService::Outcome::Cancelled;
    case PortalRequest::Answer::Unanswered: return ComposeEmailService::Outcome::Unconfirmed;
    case PortalRequest::Answer::Failed:
    case PortalRequest::Answer::NotTaken: break;
    }
    return ComposeEmailService::Outcome::NotShown;
}

// An error that the bus or the library made up: the portal may have taken the call all the same.
bool mayHaveBeenTaken(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected: return true;
    default: return false;
    }
}

} // namespace

ComposeEmailService::ComposeEmailService(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
}

void ComposeEmailService::compose(const QStringList &addresses, const QString &subject, const QString &body,
                                  const QStringList &files, QObject *context, std::function<void()> taken,
                                  std::function<void(Outcome)> done)
{
    const QPointer<QObject> receiver(context);
    const auto settled = std::make_shared<bool>(false);
    const auto finish = [receiver, settled, done = std::move(done)](Outcome outcome) {
        *settled = true;
        if (receiver && done)
            done(outcome);
    };
    const auto tookIt = [receiver, settled, taken = std::move(taken)] {
        if (!*settled && receiver && taken)
            taken();
    };
    const std::optional<QList<QDBusUnixFileDescriptor>> descriptors = openFiles(files);
    if (!m_bus.isConnected() || !descriptors) {
        if (!descriptors)
            qCInfo(lcEmail) << "A file of the draft cannot be opened";
        finish(Outcome::NotShown);
        return;
    }
    QVariantMap options;
    options.insert(QStringLiteral("addresses"), addresses);
    options.insert(QStringLiteral("subject"), subject);
    options.insert(QStringLiteral("body"), body);
    options.insert(QStringLiteral("attachment_fds"), QVariant::fromValue(*descriptors));
    // Asking for the interface's version starts the portal when it is not running yet.
    QDBusMessage probe =
        QDBusMessage::createMethodCall(QString::fromLatin1(PortalRequest::Service), kPortalPath,
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    probe << kEmailInterface << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(probe, m_replyTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, options, finish, tookIt](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                if (w->isError()) {
                    qCInfo(lcEmail) << "No e-mail portal:" << w->error().name();
                    finish(Outcome::NotShown);
                    return;
                }
                auto *request = new PortalRequest(m_bus, this);
                connect(request, &PortalRequest::answered, this, [request, finish](PortalRequest::Answer answer) {
                    request->deleteLater();
                    if (answer == PortalRequest::Answer::Unanswered)
                        qCInfo(lcEmail) << "The e-mail portal gave no answer";
                    finish(outcomeOf(answer));
                });
                send(request, options, tookIt);
            });
}

void ComposeEmailService::send(PortalRequest *request, const QVariantMap &options, const std::function<void()> &taken)
{
    QVariantMap withToken = options;
    withToken.insert(QStringLiteral("handle_token"), request->handleToken());
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(PortalRequest::Service), kPortalPath,
                                                       kEmailInterface, QStringLiteral("ComposeEmail"));
    call << QString() << withToken;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), request);
    const int answerTimeout = m_answerTimeout;
    connect(watcher, &QDBusPendingCallWatcher::finished, request,
            [request, answerTimeout, taken](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    qCInfo(lcEmail) << "The e-mail portal's call failed:" << reply.error().name();
                    request->finish(mayHaveBeenTaken(reply.error()) ? PortalRequest::Answer::Unanswered
                                                                    : PortalRequest::Answer::NotTaken);
                    return;
                }
                // A portal too old to take the token answers at a path of its own.
                request->watchPortal(reply.reply().service());
                request->awaitAnswer(reply.value().path(), answerTimeout);
                taken();
            });
}
