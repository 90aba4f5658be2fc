/*
 * Builds the notices shown when system audio cannot be captured. install registers a presenter
 * with SystemAudioPermission; when called with a problem, it dismisses the notice it showed before
 * and calls show. The problem decides the text and whether a settings button is offered. If that
 * button cannot open any settings, showSettingsMissing puts a further notice through the same
 * place function.
 */
#include "SystemAudioPermissionAlert.h"

#include "transcription/SystemAudioPermission.h"

#include <QLoggingCategory>
#include <QPointer>
#include <memory>

Q_LOGGING_CATEGORY(lcPermissionAlert, "quillet.transcription.permission")

namespace SystemAudioPermissionAlert {

// The strip is created without a parent argument. With an empty place it is returned unplaced, and
// the caller has to put it somewhere and see to its lifetime.
NoticeStrip *showSettingsMissing(const NoticeStrip::Place &place)
{
    qCInfo(lcPermissionAlert).noquote() << "🔐 No sound settings program could be started";
    auto *strip = new NoticeStrip(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
                                  qtTrId("permission.soundSettingsMissing.title"),
                                  qtTrId("permission.soundSettingsMissing.message"));
    strip->setObjectName(QStringLiteral("soundSettingsMissing"));
    strip->addButton(qtTrId("action.ok"), QStringLiteral("soundSettingsMissingOk"));
    if (place)
        place(strip);
    return strip;
}

namespace {

// Nothing to open in the sound settings while no server answers: the notice only says so.
NoticeStrip *showNoSoundServer(const NoticeStrip::Place &place)
{
    qCInfo(lcPermissionAlert).noquote() << "🔐 Showing system audio alert: no sound server answers";
    auto *strip = new NoticeStrip(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
                                  qtTrId("permission.systemAudio.title"), qtTrId("transcription.error.noSoundServer"));
    strip->setObjectName(QStringLiteral("systemAudioPermissionAlert"));
    strip->addButton(qtTrId("action.ok"), QStringLiteral("noSoundServerOk"));
    if (place)
        place(strip);
    return strip;
}

} // namespace

NoticeStrip *show(const NoticeStrip::Place &place, SettingsOpener openSettings, SystemAudioPermission::Problem problem)
{
    // Settled before the opener is looked at, since this variant has no settings button.
    if (problem == SystemAudioPermission::Problem::NoSoundServer)
        return showNoSoundServer(place);
    // An empty opener means the real sound settings; a caller can pass its own function, which
    // must return false when nothing could be opened.
    if (!openSettings)
        openSettings = &SystemAudioPermission::openSoundSettings;
    qCInfo(lcPermissionAlert).noquote() << "🔐 Showing system audio permission alert...";
    const QString message = problem == SystemAudioPermission::Problem::NoOutput
        ? qtTrId("permission.systemAudio.noOutput")
        : qtTrId("permission.systemAudio.message");
    auto *strip = new NoticeStrip(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
                                  qtTrId("permission.systemAudio.title"), message);
    strip->setObjectName(QStringLiteral("systemAudioPermissionAlert"));
    // The click comes after this function has returned, so the handler holds its own opener and a
    // copy of place. The opener is moved away here and must not be used further down.
    strip->addButton(qtTrId("permission.openSettings"), QStringLiteral("openSettings"),
                     [openSettings = std::move(openSettings), place] {
                         qCInfo(lcPermissionAlert).noquote() << "🔐 Opening the sound settings for system audio...";
                         if (!openSettings())
                             showSettingsMissing(place);
                     });
    strip->addButton(qtTrId("permission.cancel"), QStringLiteral("cancel"));
    if (place)
        place(strip);
    return strip;
}

void install(NoticeStrip::Place place, SettingsOpener openSettings)
{
    // Shared so that copies of the presenter track the same notice, and so that the non-mutable
    // lambda can still write to it. The QPointer turns null when the strip is destroyed, which
    // keeps dismiss from being called on a deleted one.
    auto shown = std::make_shared<QPointer<NoticeStrip>>();
    // Stays usable for repeated problems: show receives its opener by value, so the move inside it
    // empties a copy and not the one captured here.
    SystemAudioPermission::setAlertPresenter([shown, place = std::move(place), openSettings = std::move(openSettings)](
                                                 SystemAudioPermission::Problem problem) {
        if (*shown)
            (*shown)->dismiss();
        *shown = show(place, openSettings, problem);
    });
}

} // namespace SystemAudioPermissionAlert
