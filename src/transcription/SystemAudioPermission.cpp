/*
 * Finds out whether the computer's sound can be recorded, tries up to three times to get it and,
 * when all tries fail, passes the reason to the installed alert presenter.
 * AudioRecordingPermission makes the tries: request() runs them in a row and returns the answer,
 * while requestInBackground() chains them through callbacks. Both end a refusal in showAlert(),
 * which also stores the reason for lastProblem(). The presenter and that reason are shared by the
 * whole process.
 */
#include "SystemAudioPermission.h"

#include "AudioRecordingPermission.h"
#include "platform/audio/PulseCapture.h"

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

Problem &lastFound()
{
    // The value lastProblem() returns until a refused request has stored a reason.
    static Problem problem = Problem::DoesNotOpen;
    return problem;
}

// What keeps the computer's sound shut: the server answers, and has no output to take the sound of, or it
// keeps the output's monitor shut.
Problem problemOf(const AudioRecordingPermission &permission)
{
    // Without an answering server there is no output to test, so no open is tried.
    if (permission.status() == AudioRecordingPermission::Status::Unknown)
        return Problem::NoSoundServer;
    return outputProblem();
}

// The alert, naming what the last probe found.
void showAlert(const AudioRecordingPermission &permission)
{
    // Stored before the presenter is looked at, so lastProblem() has the reason even when no alert
    // can be shown.
    lastFound() = problemOf(permission);
    if (presenter())
        presenter()(lastFound());
}

} // namespace

Problem lastProblem()
{
    return lastFound();
}

Problem outputProblem()
{
    // A failure at FindDevice means there is no output. Every other outcome, a successful open
    // included, gives DoesNotOpen, so the answer has a meaning only after the permission was
    // refused.
    const std::optional<PulseCapture::Failure> failure = PulseCapture::tryOpen(PulseCapture::Device::SystemAudio);
    if (failure && failure->step == PulseCapture::Step::FindDevice)
        return Problem::NoOutput;
    return Problem::DoesNotOpen;
}

void setAlertPresenter(AlertPresenter alert)
{
    presenter() = std::move(alert);
}

bool check(AudioRecordingPermission &permission)
{
    const AudioRecordingPermission::Status status = permission.refreshStatus();
    qCInfo(lcPermission).noquote() << "System audio permission (probe):" << AudioRecordingPermission::rawValue(status);
    // Every status but Authorized counts as a refusal, Unknown included.
    return status == AudioRecordingPermission::Status::Authorized;
}

bool request(AudioRecordingPermission &permission)
{
    qCInfo(lcPermission) << "Requesting system audio permission...";
    // The first grant ends the chain, so the later probes and the alert come only after a refusal.
    if (permission.refreshStatus() == AudioRecordingPermission::Status::Authorized)
        return true;
    if (permission.request())
        return true;
    // The warm-up: one more probe, after the server has had a moment.
    if (permission.refreshStatus() == AudioRecordingPermission::Status::Authorized)
        return true;
    qCInfo(lcPermission) << "System audio permission NOT granted";
    showAlert(permission);
    return false;
}

void checkInBackground(AudioRecordingPermission &permission, QObject *context, std::function<void(bool)> done)
{
    permission.checkInBackground(context, [done = std::move(done)](AudioRecordingPermission::Status status) {
        qCInfo(lcPermission).noquote() << "🔐 System audio permission (TCC preflight):"
                                       << AudioRecordingPermission::rawValue(status);
        done(status == AudioRecordingPermission::Status::Authorized);
    });
}

namespace {

void finishRequest(const AudioRecordingPermission &permission, bool granted, const char *how,
                   const std::function<void(bool)> &done)
{
    if (granted) {
        qCInfo(lcPermission).noquote() << how;
    } else {
        qCInfo(lcPermission).noquote() << "🔐 System audio permission NOT granted after prompt";
        showAlert(permission);
    }
    // Called after the alert, so lastProblem() is already up to date when done runs.
    done(granted);
}

} // namespace

// The status, the request and the warm-up are each a fresh probe here.
void requestInBackground(AudioRecordingPermission &permission, QObject *context, std::function<void(bool)> done)
{
    qCInfo(lcPermission).noquote() << "🔐 Requesting system audio permission...";
    // permission is held by reference through all the tries, so it must outlive them. done is
    // moved from one callback into the next, which is why these lambdas are mutable; it runs at
    // the first grant or after the last refusal.
    permission.checkInBackground(
        context, [&permission, context, done = std::move(done)](AudioRecordingPermission::Status status) mutable {
            if (status == AudioRecordingPermission::Status::Authorized) {
                qCInfo(lcPermission).noquote() << "🔐 System audio permission already GRANTED";
                done(true);
                return;
            }
            qCInfo(lcPermission).noquote() << "🔐 Requesting via TCCAccessRequest (native dialog)...";
            permission.requestInBackground(
                context, [&permission, context, done = std::move(done)](bool granted) mutable {
                    if (granted) {
                        finishRequest(permission, true, "🔐 System audio permission GRANTED via TCCAccessRequest", done);
                        return;
                    }
                    qCInfo(lcPermission).noquote() << "🔐 TCC request did not grant — trying aggregate warm-up...";
                    permission.requestInBackground(context, [&permission, done = std::move(done)](bool warmed) {
                        finishRequest(permission, warmed, "🔐 System audio permission GRANTED via warm-up", done);
                    });
                });
        });
}

bool openSoundSettings()
{
    // startDetached() only tells whether the program started, so pavucontrol is tried when
    // gnome-control-center cannot be launched, not when its sound panel fails to open.
    if (QProcess::startDetached(QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}))
        return true;
    return QProcess::startDetached(QStringLiteral("pavucontrol"), {});
}

} // namespace SystemAudioPermission
