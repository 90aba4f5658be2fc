#include "NotificationCategory.h"

#include "NotificationService.h"

QList<NotificationCategory> NotificationCategory::all()
{
    using N = NotificationService;
    return {
        {N::kMeetingDetectedCategory, true, {{N::kStartTranscriptionAction, qtTrId("notification.takeNotes")}}},
        {N::kMeetingReminderCategory, false, {{N::kOpenNoteAction, qtTrId("notification.openNote")}}},
        {N::kAnnouncementCategory, false, {}},
        {N::kUpdateAvailableCategory, false, {{N::kOpenLinkAction, qtTrId("notification.download")}}},
    };
}
