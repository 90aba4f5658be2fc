#include "ComposeEmailService.h"

#include <QDBusMessage>
#include <QDBusMetaType>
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

} // namespace

ComposeEmailService::ComposeEmailService(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
}

void ComposeEmailService::compose(const QStringList &addresses, const QString &subject, const QString &body,
                                  const QStringList &files, QObject *context, std::function<void(bool)> done)
{
    const QPointer<QObject> receiver(context);
    const auto finish = [receiver, done](bool accepted) {
        if (receiver && done)
            done(accepted);
    };
    const std::optional<QList<QDBusUnixFileDescriptor>> descriptors = openFiles(files);
    if (!m_bus.isConnected() || !descriptors) {
        finish(false);
        return;
    }
    QVariantMap options;
    options.insert(QStringLiteral("addresses"), addresses);
    options.insert(QStringLiteral("subject"), subject);
    options.insert(QStringLiteral("body"), body);
    options.insert(QStringLiteral("attachment_fds"), QVariant::fromValue(*descriptors));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Email"), QStringLiteral("ComposeEmail"));
    call << QString() << options;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, ReplyTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [finish](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        finish(!w->isError());
    });
}
