#include "ComposeEmailService.h"

#include "PortalRequest.h"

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
#include <optional>
#include <unistd.h>

namespace {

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
    case PortalRequest::Answer::TimedOut: return ComposeEmailService::Outcome::NoAnswer;
    case PortalRequest::Answer::Failed:
    case PortalRequest::Answer::NoAnswer: break;
    }
    return ComposeEmailService::Outcome::Failed;
}

} // namespace

ComposeEmailService::ComposeEmailService(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
}

void ComposeEmailService::compose(const QStringList &addresses, const QString &subject, const QString &body,
                                  const QStringList &files, QObject *context, std::function<void(Outcome)> done)
{
    const QPointer<QObject> receiver(context);
    const auto finish = [receiver, done](Outcome outcome) {
        if (receiver && done)
            done(outcome);
    };
    const std::optional<QList<QDBusUnixFileDescriptor>> descriptors = openFiles(files);
    if (!m_bus.isConnected() || !descriptors) {
        finish(Outcome::Failed);
        return;
    }
    auto *request = new PortalRequest(m_bus, this);
    connect(request, &PortalRequest::answered, this, [request, finish](PortalRequest::Answer answer) {
        request->deleteLater();
        finish(outcomeOf(answer));
    });
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), request->handleToken());
    options.insert(QStringLiteral("addresses"), addresses);
    options.insert(QStringLiteral("subject"), subject);
    options.insert(QStringLiteral("body"), body);
    options.insert(QStringLiteral("attachment_fds"), QVariant::fromValue(*descriptors));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(PortalRequest::Service), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Email"), QStringLiteral("ComposeEmail"));
    call << QString() << options;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, ReplyTimeout), request);
    const int answerTimeout = m_answerTimeout;
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request, answerTimeout](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        // A portal that ignores the token answers elsewhere: taken as no portal at all.
        if (reply.isError() || reply.value().path() != request->path())
            request->finish(PortalRequest::Answer::NoAnswer);
        else
            request->awaitAnswer(answerTimeout);
    });
}
