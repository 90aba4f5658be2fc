#pragma once

#include "platform/DeviceAuthenticator.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// A device-owner prompt that answers as told once the event loop runs, and counts the prompts.
class FakeAuthenticator : public DeviceAuthenticator
{
public:
    bool canUseBiometrics() const override { return true; }
    QString biometryName() const override { return QStringLiteral("Touch ID"); }
    void authenticate(const QString &, QObject *context, std::function<void(bool)> done) override
    {
        ++prompts;
        QTimer::singleShot(0, context, [answer = answer, done = std::move(done)] { done(answer); });
    }

    bool answer = true;
    int prompts = 0;
};
