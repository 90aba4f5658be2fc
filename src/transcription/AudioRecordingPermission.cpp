#include "AudioRecordingPermission.h"

#include "platform/FutureResult.h"
#include "platform/audio/AudioPermissionProbe.h"
#include "platform/audio/PulseCapture.h"

#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

AudioRecordingPermission &AudioRecordingPermission::shared()
{
    static AudioRecordingPermission *instance = [] {
        auto *permission =
            new AudioRecordingPermission([] { return PulseCapture::probe(PulseCapture::Device::SystemAudio); });
        permission->followApplicationState();
        return permission;
    }();
    return *instance;
}

AudioRecordingPermission::AudioRecordingPermission(Probe probe, QObject *parent)
    : QObject(parent), m_probe(std::move(probe))
{
}

QString AudioRecordingPermission::rawValue(Status status)
{
    switch (status) {
    case Status::Unknown: return QStringLiteral("unknown");
    case Status::Denied: return QStringLiteral("denied");
    case Status::Authorized: return QStringLiteral("authorized");
    }
    return {};
}

void AudioRecordingPermission::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void AudioRecordingPermission::answer(Status status)
{
    setStatus(status);
    Q_EMIT answered();
}

AudioRecordingPermission::Status AudioRecordingPermission::statusOf(std::optional<bool> opened)
{
    return !opened ? Status::Unknown : *opened ? Status::Authorized : Status::Denied;
}

AudioRecordingPermission::Status AudioRecordingPermission::refreshStatus()
{
    const Status status = statusOf(m_probe ? m_probe() : std::nullopt);
    setStatus(status);
    return status;
}

void AudioRecordingPermission::refreshInBackground()
{
    if (m_checking || !m_probe)
        return;
    m_checking = true;
    // The probe may wait up to 2 s for the sound server: never on the main thread here.
    FutureResult::onResult(QtConcurrent::run(m_probe), this, [this](std::optional<bool> opened) {
        m_checking = false;
        answer(statusOf(opened));
    });
}

void AudioRecordingPermission::followApplicationState()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshInBackground();
        });
    }
    refreshInBackground();
}

bool AudioRecordingPermission::request()
{
    const Status status = statusOf(m_probe ? m_probe() : std::nullopt);
    setStatus(status);
    return status == Status::Authorized;
}

void AudioRecordingPermission::checkInBackground(QObject *context, std::function<void(Status)> done)
{
    AudioPermissionProbe::runBounded(m_probe, context, [this, done = std::move(done)](std::optional<bool> opened) {
        const Status status = statusOf(opened);
        answer(status);
        if (done)
            done(status);
    });
}

void AudioRecordingPermission::requestInBackground(QObject *context, std::function<void(bool granted)> done)
{
    AudioPermissionProbe::runBounded(m_probe, context, [this, done = std::move(done)](std::optional<bool> opened) {
        const Status status = statusOf(opened);
        answer(status);
        if (done)
            done(status == Status::Authorized);
    });
}
