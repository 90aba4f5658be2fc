#pragma once

#include <QString>
#include <functional>

class QObject;

// Authentication of the device's owner before a note's keychain-held key is
// used. The desktop offers no such prompt to applications, so this base
// answers that none is available and refuses every request; tests put a
// subclass in its place to drive the path that uses one.
class DeviceAuthenticator
{
public:
    virtual ~DeviceAuthenticator() = default;

    virtual bool canUseBiometrics() const;
    // The name shown for the method: the text of "lock.deviceAuth" here.
    virtual QString biometryName() const;
    // One prompt with the given reason. done runs later, on context's thread
    // and only while context lives, with true when the owner was confirmed.
    virtual void authenticate(const QString &reason, QObject *context, std::function<void(bool)> done);
};
