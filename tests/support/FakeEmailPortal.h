#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop portal's Email interface on the test's private session bus:
// records each draft and reads the files behind its descriptors.
class FakeEmailPortal : public QObject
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
    };

    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                  QDBusConnection::ExportAllSlots)
            && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~FakeEmailPortal() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    QList<Draft> drafts;

public Q_SLOTS:
    QDBusObjectPath ComposeEmail(const QString &, const QVariantMap &options)
    {
        Draft draft;
        draft.addresses = options.value(QStringLiteral("addresses")).toStringList();
        draft.subject = options.value(QStringLiteral("subject")).toString();
        draft.body = options.value(QStringLiteral("body")).toString();
        const auto descriptors =
            qdbus_cast<QList<QDBusUnixFileDescriptor>>(options.value(QStringLiteral("attachment_fds")));
        for (const QDBusUnixFileDescriptor &descriptor : descriptors) {
            QFile file;
            if (file.open(descriptor.fileDescriptor(), QIODevice::ReadOnly))
                draft.files.append(file.readAll());
        }
        drafts.append(draft);
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1"));
    }
};
