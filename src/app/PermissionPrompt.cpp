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

const char *word(bool value)
{
    return value ? "true" : "false";
}

void probe(AudioPermissionProbe::Check check, QObject *context, const PermissionPrompt::Answer &granted)
{
    AudioPermissionProbe::runBounded(std::move(check), context,
                                     [granted](std::optional<bool> opened) { granted(opened.value_or(false)); });
}

// Speech is there when the language a recording would use has its model.
void checkOnDesktop(const std::function<QString()> &speechLanguage, PermissionPrompt::Permission permission,
                    QObject *context, PermissionPrompt::Answer granted)
{
    switch (permission) {
    case PermissionPrompt::Permission::Microphone: probe(AudioPermissionProbe::microphone, context, granted); break;
    case PermissionPrompt::Permission::Speech:
        probe([language =
                   speechLanguage()]() -> std::optional<bool> { return SpeechModels::filesFor(language).has_value(); },
              context, granted);
        break;
    case PermissionPrompt::Permission::SystemAudio:
        SystemAudioPermission::checkInBackground(AudioRecordingPermission::shared(), context, std::move(granted));
        break;
    }
}

// A request is a fresh check; the computer's sound has tries of its own.
void requestOnDesktop(const std::function<QString()> &speechLanguage, PermissionPrompt::Permission permission,
                      QObject *context, PermissionPrompt::Answer granted)
{
    if (permission == PermissionPrompt::Permission::SystemAudio)
        SystemAudioPermission::requestInBackground(AudioRecordingPermission::shared(), context, std::move(granted));
    else
        checkOnDesktop(speechLanguage, permission, context, std::move(granted));
}

} // namespace

PermissionPrompt::Collaborators PermissionPrompt::Collaborators::desktop(std::function<QString()> speechLanguage)
{
    Collaborators desktop;
    desktop.check = [speechLanguage](Permission permission, QObject *context, Answer granted) {
        checkOnDesktop(speechLanguage, permission, context, std::move(granted));
    };
    desktop.request = [speechLanguage](Permission permission, QObject *context, Answer granted) {
        requestOnDesktop(speechLanguage, permission, context, std::move(granted));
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
    auto pending = std::make_shared<Pending>();
    const auto answer = [this, pending](bool States::*field) {
        return [this, pending, field](bool granted) {
            pending->states.*field = granted;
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
    };
    static const Step steps[] = {
        {Permission::Microphone, &States::microphone, "🔐 Requesting microphone permission...",
         "🔐 Microphone permission: "},
        {Permission::Speech, &States::speech, "🔐 Requesting speech recognition permission...",
         "🔐 Speech recognition permission: "},
        {Permission::SystemAudio, &States::systemAudio, "🔐 Requesting system audio permission (native prompt)...",
         "🔐 System audio permission result: "},
    };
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
    m_collaborators.request(step.permission, this, [this, states, next, step](bool granted) mutable {
        qCInfo(lcPrompt).noquote().nospace() << step.answered << (granted ? "granted" : "denied");
        states.*(step.field) = granted;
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
    return QLocale().createSeparatedList(missing);
}

void PermissionPrompt::finish()
{
    m_preferences.setValue(kRequestedKey, true);
    Q_EMIT finished();
}
