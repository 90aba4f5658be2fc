#include "DeviceAuthenticator.h"

#include <QMetaObject>
#include <QObject>

bool DeviceAuthenticator::canUseBiometrics() const
{
    return false;
}

QString DeviceAuthenticator::biometryName() const
{
    return qtTrId("lock.deviceAuth");
}

void DeviceAuthenticator::authenticate(const QString &, QObject *context, std::function<void(bool)> done)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
}
