/*
 * Builds the two notices about missing permissions. Each is made, named, given its buttons, handed
 * to place and returned; only the first carries an answer back to its caller.
 */
#include "PermissionAlert.h"

#include <memory>
#include <utility>

namespace PermissionAlert {

NoticeStrip *present(const PermissionPrompt::States &states, const QString &speechLanguage,
                     PermissionPrompt::Answer grant, const NoticeStrip::Place &place)
{
    auto *strip = new NoticeStrip(
        QStringLiteral("mic.fill"), NamedColor::SystemBlue, qtTrId("onboarding.permissions.title"),
        qtTrId("onboarding.permissions.message").arg(PermissionPrompt::missingText(states, speechLanguage)));
    strip->setObjectName(QStringLiteral("permissionAlert"));
    // Whichever button is pressed answers, once.
    auto answer = std::make_shared<PermissionPrompt::Answer>(std::move(grant));
    // Both buttons hold a copy of this closure, and the copies share one answer through the
    // pointer, so a press on either uses it up for both.
    const auto answerWith = [answer](bool granted) {
        // The shared answer is emptied before it is called: after "grant" has called it with true,
        // a press on "later" finds nothing to call, even from within that call. An empty grant is
        // skipped likewise.
        if (PermissionPrompt::Answer once = std::exchange(*answer, {}))
            once(granted);
    };
    strip->addButton(qtTrId("onboarding.permissions.grant"), QStringLiteral("permissionsGrant"),
                     [answerWith] { answerWith(true); });
    strip->addButton(qtTrId("onboarding.permissions.later"), QStringLiteral("permissionsLater"),
                     [answerWith] { answerWith(false); });
    // With an empty place the strip is returned without having been put anywhere.
    if (place)
        place(strip);
    return strip;
}

NoticeStrip *tellStillMissing(const PermissionPrompt::States &states, const QString &speechLanguage,
                              const NoticeStrip::Place &place)
{
    auto *strip = new NoticeStrip(QStringLiteral("mic.fill"), NamedColor::SystemOrange,
                                  qtTrId("onboarding.permissions.stillMissing.title"),
                                  qtTrId("onboarding.permissions.stillMissing.message")
                                      .arg(PermissionPrompt::missingText(states, speechLanguage)));
    strip->setObjectName(QStringLiteral("permissionsStillMissing"));
    // No handler is passed, as this notice asks nothing.
    strip->addButton(qtTrId("action.ok"), QStringLiteral("permissionsStillMissingOk"));
    if (place)
        place(strip);
    return strip;
}

} // namespace PermissionAlert
