/*
 * Reads the desktop's colour scheme over the session bus and passes on later changes as one
 * signal. The constructor subscribes first and then sends an asynchronous read, so start-up does
 * not wait for the portal. Reply and change notice are unwrapped by the same function, and a value
 * that is no number is dropped without a signal.
 */
#include "AppearancePortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

} // namespace

AppearancePortal::AppearancePortal(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the read leaves no gap in which a change could be missed. The slot is
    // looked up by its text at run time, so its name and parameter type must match the declaration
    // exactly.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QDBusMessage)));

    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &AppearancePortal::readFinished);
}

std::optional<uint> AppearancePortal::colorSchemeFromReply(const QVariant &value)
{
    QVariant inner = value;
    // Each pass removes one wrapper, three at the most: a 1 wrapped twice takes two passes, a bare
    // 1 none.
    for (int depth = 0; depth < 3 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}

void AppearancePortal::readFinished(QDBusPendingCallWatcher *watcher)
{
    // The watcher is still emitting finished() here, so it is deleted later, from the event loop.
    watcher->deleteLater();
    const QDBusPendingReply<QVariant> reply = *watcher;
    if (reply.isError())
        return; // no portal, or one without the appearance namespace
    if (const auto scheme = colorSchemeFromReply(reply.argumentAt<0>()))
        Q_EMIT colorSchemeChanged(*scheme);
}

void AppearancePortal::settingChanged(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    // Changes of other settings arrive here too. The size test comes first because the arguments
    // are then read by index up to 2.
    if (args.size() < 3 || args.at(0).toString() != kNamespace || args.at(1).toString() != kKey)
        return;
    if (const auto scheme = colorSchemeFromReply(args.at(2)))
        Q_EMIT colorSchemeChanged(*scheme);
}
