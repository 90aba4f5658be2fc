#include "AudioRecordingPermission.h"

#include "platform/audio/PulseCapture.h"

AudioRecordingPermission &AudioRecordingPermission::shared()
{
    static AudioRecordingPermission instance([] { return PulseCapture::probe(PulseCapture::Device::SystemAudio); });
    return instance;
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

AudioRecordingPermission::Status AudioRecordingPermission::refreshStatus()
{
    const std::optional<bool> opened = m_probe ? m_probe() : std::nullopt;
    const Status status = !opened ? Status::Unknown : *opened ? Status::Authorized : Status::Denied;
    setStatus(status);
    return status;
}

bool AudioRecordingPermission::request()
{
    const std::optional<bool> opened = m_probe ? m_probe() : std::nullopt;
    const bool granted = opened.value_or(false);
    setStatus(granted ? Status::Authorized : Status::Denied);
    return granted;
}
