/*
 * Turns an alert into a new notice strip, created without a parent, so the caller has to place it
 * and take it over.
 */
#include "Alert.h"

#include "shell/widgets/NoticeStrip.h"

NoticeStrip *Alert::notice(const Alert &alert)
{
    // Whatever is not a warning gets the blue check mark.
    const bool warning = alert.style == Style::Warning;
    auto *strip = new NoticeStrip(warning ? QStringLiteral("exclamationmark.triangle.fill")
                                          : QStringLiteral("checkmark.circle.fill"),
                                  warning ? NamedColor::SystemOrange : NamedColor::SystemBlue, alert.title,
                                  alert.text); // texts name files and folders: shown as written
    strip->addButton(qtTrId("action.ok"), QStringLiteral("alertOk"));
    return strip;
}
