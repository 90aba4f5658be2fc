#include "PermissionAlert.h"

#include <memory>
#include <utility>

namespace PermissionAlert {

NoticeStrip *present(const PermissionPrompt::States &, PermissionPrompt::Answer grant, const NoticeStrip::Place &place)
{
    auto *strip = new NoticeStrip(QStringLiteral("mic.fill"), NamedColor::SystemBlue,
                                  qtTrId("onboarding.permissions.title"), qtTrId("onboarding.permissions.message"));
    strip->setObjectName(QStringLiteral("permissionAlert"));
    // Whichever button is pressed answers, once.
    auto answer = std::make_shared<PermissionPrompt::Answer>(std::move(grant));
    const auto answerWith = [answer](bool granted) {
        if (PermissionPrompt::Answer once = std::exchange(*answer, {}))
            once(granted);
    };
    strip->addButton(qtTrId("onboarding.permissions.grant"), QStringLiteral("permissionsGrant"),
                     [answerWith] { answerWith(true); });
    strip->addButton(qtTrId("onboarding.permissions.later"), QStringLiteral("permissionsLater"),
                     [answerWith] { answerWith(false); });
    if (place)
        place(strip);
    return strip;
}

} // namespace PermissionAlert
