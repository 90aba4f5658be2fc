#include "SystemAudioPermission.h"

#include "AudioRecordingPermission.h"

#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcPermission, "quillet.transcription.permission")

namespace SystemAudioPermission {

namespace {

AlertPresenter &presenter()
{
    static AlertPresenter instance;
    return instance;
}

} // namespace

void setAlertPresenter(AlertPresenter alert)
{
    presenter() = std::move(alert);
}

bool check(AudioRecordingPermission &permission)
{
    const AudioRecordingPermission::Status status = permission.refreshStatus();
    qCInfo(lcPermission).noquote() << "System audio permission (probe):" << AudioRecordingPermission::rawValue(status);
    return status == AudioRecordingPermission::Status::Authorized;
}

bool request(AudioRecordingPermission &permission)
{
    qCInfo(lcPermission) << "Requesting system audio permission...";
    if (permission.refreshStatus() == AudioRecordingPermission::Status::Authorized)
        return true;
    if (permission.request())
        return true;
    // The warm-up: one more probe, after the server has had a moment.
    if (permission.refreshStatus() == AudioRecordingPermission::Status::Authorized)
        return true;
    qCInfo(lcPermission) << "System audio permission NOT granted";
    if (presenter())
        presenter()();
    return false;
}

bool openSoundSettings()
{
    if (QProcess::startDetached(QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}))
        return true;
    return QProcess::startDetached(QStringLiteral("pavucontrol"), {});
}

} // namespace SystemAudioPermission
