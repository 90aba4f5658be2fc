/*
 * Turns an answered notification into calls of the actions given at construction. route() brings
 * the window forward unless the answer is a dismissal, then picks one handler by category; a
 * category it does not name goes to the detected-meeting handler. The handlers take the event id
 * or link from the user info and skip an action that is empty or lacks its data.
 */
#include "NotificationRouter.h"

#include "platform/UuidText.h"
#include "shell/NotificationService.h"

#include <optional>

const QString NotificationRouter::kDismissTranscriptionAction = QStringLiteral("DISMISS_TRANSCRIPTION");

namespace {

// The event id only when it is a text holding a UUID in its 36-character form.
std::optional<QUuid> eventIdOf(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(NotificationService::kEventIdKey);
    // Without the type check, toString() would also convert values that are not text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return UuidText::parse(value.toString());
}

} // namespace

NotificationRouter::NotificationRouter(Actions actions, QObject *parent)
    : QObject(parent), m_actions(std::move(actions))
{
}

void NotificationRouter::call(const std::function<void()> &action)
{
    if (action)
        action();
}

bool NotificationRouter::isDismissal(const QString &action)
{
    return action == NotificationService::kDismissAction || action == kDismissTranscriptionAction;
}

void NotificationRouter::route(const NotificationResponse &response) const
{
    if (!isDismissal(response.actionIdentifier))
        call(m_actions.bringMainWindowToFront);
    if (response.category == NotificationService::kAnnouncementCategory
        || response.category == NotificationService::kUpdateAvailableCategory)
        routeLinkNotice(response);
    else if (response.category == NotificationService::kMeetingReminderCategory)
        routeMeetingReminder(response);
    else if (response.category == NotificationService::kBackupCategory)
        routeBackupNotice(response);
    else
        routeDetectedMeeting(response);
}

void NotificationRouter::routeLinkNotice(const NotificationResponse &response) const
{
    if (response.actionIdentifier == NotificationService::kDismissAction)
        return;
    const QVariant link = response.userInfo.value(NotificationService::kDeepLinkKey);
    // A missing link is an invalid QVariant, whose type is not a string, so nothing is opened.
    if (link.typeId() == QMetaType::QString && m_actions.openDeepLink)
        m_actions.openDeepLink(link.toString());
}

void NotificationRouter::routeBackupNotice(const NotificationResponse &response) const
{
    if (!isDismissal(response.actionIdentifier))
        call(m_actions.openSettings);
}

void NotificationRouter::routeMeetingReminder(const NotificationResponse &response) const
{
    const std::optional<QUuid> eventId = eventIdOf(response.userInfo);
    if (eventId && m_actions.handleMeetingReminder)
        m_actions.handleMeetingReminder(*eventId);
}

void NotificationRouter::routeDetectedMeeting(const NotificationResponse &response) const
{
    const QString &action = response.actionIdentifier;
    if (action == NotificationService::kStartTranscriptionAction || action == NotificationService::kDefaultAction) {
        const std::optional<QUuid> eventId = eventIdOf(response.userInfo);
        // With an event id the answer is handled like a reminder; without one it is a plain
        // acceptance. If the id is there but the reminder action is empty, nothing is called in
        // its place.
        if (eventId && m_actions.handleMeetingReminder)
            m_actions.handleMeetingReminder(*eventId);
        else if (!eventId)
            call(m_actions.userAcceptedMeeting);
    } else if (isDismissal(action)) {
        // An identifier that fits neither branch has no effect beyond bringing the window forward.
        call(m_actions.suppressUntilSilence);
    }
}
