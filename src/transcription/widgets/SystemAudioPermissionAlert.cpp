#include "SystemAudioPermissionAlert.h"

#include "transcription/SystemAudioPermission.h"

#include <QLoggingCategory>
#include <QPointer>
#include <memory>

Q_LOGGING_CATEGORY(lcPermissionAlert, "quillet.transcription.permission")

namespace SystemAudioPermissionAlert {

NoticeStrip *show(const NoticeStrip::Place &place, SettingsOpener openSettings)
{
    if (!openSettings)
        openSettings = &SystemAudioPermission::openSoundSettings;
    qCInfo(lcPermissionAlert).noquote() << "🔐 Showing system audio permission alert...";
    auto *strip = new NoticeStrip(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
                                  qtTrId("permission.systemAudio.title"), qtTrId("permission.systemAudio.message"));
    strip->setObjectName(QStringLiteral("systemAudioPermissionAlert"));
    strip->addButton(qtTrId("permission.openSettings"), QStringLiteral("openSettings"),
                     [openSettings = std::move(openSettings)] {
                         qCInfo(lcPermissionAlert).noquote() << "🔐 Opening the sound settings for system audio...";
                         openSettings();
                     });
    strip->addButton(qtTrId("permission.cancel"), QStringLiteral("cancel"));
    if (place)
        place(strip);
    return strip;
}

void install(NoticeStrip::Place place, SettingsOpener openSettings)
{
    auto shown = std::make_shared<QPointer<NoticeStrip>>();
    SystemAudioPermission::setAlertPresenter([shown, place = std::move(place), openSettings = std::move(openSettings)] {
        if (*shown)
            (*shown)->dismiss();
        *shown = show(place, openSettings);
    });
}

} // namespace SystemAudioPermissionAlert
