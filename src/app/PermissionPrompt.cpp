/*
 * Checks three permissions, offers to ask for the missing ones and reports the end with
 * finished(). The checks start together; checked() receives the gathered answers and either
 * finishes or schedules the alert, and requestMissing() then works through the requests by calling
 * itself from each answer. The states are passed by value from step to step, so the object holds
 * none of a run's progress. The free functions serve the desktop collaborators and translate what
 * the audio and speech code answers into a Finding.
 */
#include "PermissionPrompt.h"

#include "editor/MainQueue.h"
#include "platform/Preferences.h"
#include "platform/audio/AudioPermissionProbe.h"
#include "platform/locale/LanguageName.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioPermission.h"

#include <QLocale>
#include <QLoggingCategory>
#include <memory>

Q_LOGGING_CATEGORY(lcPrompt, "quillet.permissions")

namespace {

using Finding = PermissionPrompt::Finding;

const char *word(bool value)
{
    return value ? "true" : "false";
}

const char *word(Finding finding)
{
    switch (finding) {
    case Finding::Granted: return "granted";
    case Finding::Missing: return "denied";
    case Finding::NoSoundServer: return "no sound server answers";
    }
    // The switch has no default, so a compiler can warn when a new Finding lacks its word; this
    // line covers a value outside the enum.
    return "";
}

// Nullopt: no sound server answered (within the probe's 2 s).
Finding findingOf(std::optional<bool> opened)
{
    // The test for an empty optional must come first, since *opened is undefined without a value.
    return !opened ? Finding::NoSoundServer : *opened ? Finding::Granted : Finding::Missing;
}

void probe(AudioPermissionProbe::Check check, QObject *context, const PermissionPrompt::Found &found)
{
    AudioPermissionProbe::runBounded(std::move(check), context,
                                     [found](std::optional<bool> opened) { found(findingOf(opened)); });
}

// The holder's status tells an output that does not open from no answer at all.
PermissionPrompt::Found systemAudioFinding(PermissionPrompt::Found found)
{
    // SystemAudioPermission answers with a bare bool, so silence from the sound server first looks
    // like Missing. A status of Unknown turns that into NoSoundServer; with another status Missing
    // stands, and Granted passes unchanged. The status is read when the answer arrives, not when
    // the check starts.
    return [found = std::move(found)](Finding finding) {
        if (finding == Finding::Missing
            && AudioRecordingPermission::shared().status() == AudioRecordingPermission::Status::Unknown)
            finding = Finding::NoSoundServer;
        found(finding);
    };
}

PermissionPrompt::Answer answerWith(PermissionPrompt::Found found)
{
    // Fits a receiver of findings to code that answers true or false; NoSoundServer cannot come
    // out of this step.
    return [found = std::move(found)](bool granted) { found(granted ? Finding::Granted : Finding::Missing); };
}

// Speech is there when the language a recording would use has its model.
void checkOnDesktop(const std::function<QString()> &speechLanguage, PermissionPrompt::Permission permission,
                    QObject *context, PermissionPrompt::Found found)
{
    switch (permission) {
    case PermissionPrompt::Permission::Microphone: probe(AudioPermissionProbe::microphone, context, found); break;
    case PermissionPrompt::Permission::Speech:
        // speechLanguage() is called here, before the probe starts, and only the resulting text
        // goes into the check, which runs off the GUI thread. The check itself yields true or
        // false, not nullopt.
        probe([language =
                   speechLanguage()]() -> std::optional<bool> { return SpeechModels::filesFor(language).has_value(); },
              context, found);
        break;
    case PermissionPrompt::Permission::SystemAudio:
        SystemAudioPermission::checkInBackground(AudioRecordingPermission::shared(), context,
                                                 answerWith(systemAudioFinding(std::move(found))));
        break;
    }
}

// A request is a fresh check; the computer's sound has tries of its own.
void requestOnDesktop(const std::function<QString()> &speechLanguage, PermissionPrompt::Permission permission,
                      QObject *context, PermissionPrompt::Found found)
{
    if (permission == PermissionPrompt::Permission::SystemAudio)
        SystemAudioPermission::requestInBackground(AudioRecordingPermission::shared(), context,
                                                   answerWith(systemAudioFinding(std::move(found))));
    else
        checkOnDesktop(speechLanguage, permission, context, std::move(found));
}

} // namespace

PermissionPrompt::Collaborators PermissionPrompt::Collaborators::desktop(std::function<QString()> speechLanguage)
{
    // presentAlert and tellStillMissing stay empty here. Until the caller sets presentAlert,
    // showAlert() finishes without asking for anything.
    Collaborators desktop;
    desktop.check = [speechLanguage](Permission permission, QObject *context, Found found) {
        checkOnDesktop(speechLanguage, permission, context, std::move(found));
    };
    desktop.request = [speechLanguage](Permission permission, QObject *context, Found found) {
        requestOnDesktop(speechLanguage, permission, context, std::move(found));
    };
    return desktop;
}

PermissionPrompt::PermissionPrompt(Collaborators collaborators, MainQueue &queue, Preferences &preferences,
                                   QObject *parent)
    : QObject(parent), m_collaborators(std::move(collaborators)), m_queue(queue), m_preferences(preferences)
{
}

// The three checks run side by side; the last answer goes on.
void PermissionPrompt::requestInitialPermissionsIfNeeded()
{
    struct Pending
    {
        States states;
        int answers = 0;
    };
    // Shared by the three callbacks, so it outlives this function and goes with the last of them.
    // Each call makes its own, so the answers of two runs do not mix.
    auto pending = std::make_shared<Pending>();
    // The answers may come in any order: each writes its own field, and the one that brings the
    // count to 3 goes on. That number must match the checks started below, or checked() runs too
    // early or not at all.
    const auto answer = [this, pending](bool States::*field) {
        return [this, pending, field](Finding finding) {
            pending->states.*field = finding == Finding::Granted;
            if (++pending->answers == 3)
                checked(pending->states);
        };
    };
    m_collaborators.check(Permission::Microphone, this, answer(&States::microphone));
    m_collaborators.check(Permission::Speech, this, answer(&States::speech));
    m_collaborators.check(Permission::SystemAudio, this, answer(&States::systemAudio));
}

void PermissionPrompt::checked(const States &states)
{
    qCInfo(lcPrompt).noquote().nospace() << "🔐 Permission status - Mic: " << word(states.microphone)
                                         << ", Speech: " << word(states.speech)
                                         << ", SystemAudio: " << word(states.systemAudio);
    if (states.allGranted()) {
        qCInfo(lcPrompt).noquote() << "🔐 All permissions already granted";
        finish();
        return;
    }
    // The states are copied into the callback, because the reference need not outlast the delay.
    m_queue.schedule(kAlertDelayMs, this, [this, states] { showAlert(states); });
}

void PermissionPrompt::showAlert(const States &states)
{
    if (!m_collaborators.presentAlert) {
        finish();
        return;
    }
    m_collaborators.presentAlert(states, [this, states](bool grant) {
        if (grant)
            requestMissing(states, 0);
        else
            finish();
    });
}

// Microphone, speech, computer's sound: each waits for the one before, and a
// refusal does not stop the next. The states take each answer, so at the end
// they say what is still missing.
void PermissionPrompt::requestMissing(States states, int next)
{
    struct Step
    {
        Permission permission;
        bool States::*field;
        const char *asking;
        const char *answered;
        const char *missing; // what a Missing finding means for it
    };
    static const Step steps[] = {
        {Permission::Microphone, &States::microphone, "🔐 Requesting microphone permission...",
         "🔐 Microphone permission: ", "denied"},
        {Permission::Speech, &States::speech, "🔐 Requesting speech recognition permission...",
         "🔐 Speech recognition permission: ", "no speech model is installed for the recording language"},
        {Permission::SystemAudio, &States::systemAudio, "🔐 Requesting system audio permission (native prompt)...",
         "🔐 System audio permission result: ", "denied"},
    };
    // Skips what is already there: with only the microphone granted, next goes from 0 to 1 and
    // stops at speech. The bound is tested first, so the table is not read at index 3.
    while (next < 3 && states.*(steps[next].field))
        ++next;
    if (next == 3) {
        if (!states.allGranted() && m_collaborators.tellStillMissing)
            m_collaborators.tellStillMissing(states);
        finish();
        return;
    }
    const Step &step = steps[next];
    qCInfo(lcPrompt).noquote() << step.asking;
    // The callback keeps its own copy of the states; mutable lets it enter the answer there before
    // handing them on.
    m_collaborators.request(step.permission, this, [this, states, next, step](Finding finding) mutable {
        qCInfo(lcPrompt).noquote().nospace()
            << step.answered << (finding == Finding::Missing ? step.missing : word(finding));
        // NoSoundServer counts as not granted here, though the log line words it differently from
        // a refusal.
        states.*(step.field) = finding == Finding::Granted;
        // Moving on whatever the answer was means a permission is asked for at most once in a run,
        // and the chain ends.
        requestMissing(states, next + 1);
    });
}

QString PermissionPrompt::missingText(const States &states, const QString &speechLanguage)
{
    QStringList missing;
    if (!states.microphone)
        missing << qtTrId("onboarding.permissions.missing.microphone");
    if (!states.speech)
        missing
            << qtTrId("onboarding.permissions.missing.speech").arg(LanguageName::inInterfaceLanguage(speechLanguage));
    if (!states.systemAudio)
        missing << qtTrId("onboarding.permissions.missing.systemAudio");
    // The locale supplies the separators and the final "and"; when nothing is missing the text is
    // empty.
    return QLocale().createSeparatedList(missing);
}

void PermissionPrompt::finish()
{
    // Set before the signal, so a slot on finished() already reads it as true. It is also set when
    // all was granted or the user declined.
    m_preferences.setValue(kRequestedKey, true);
    Q_EMIT finished();
}
