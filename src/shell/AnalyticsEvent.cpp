#include "AnalyticsEvent.h"

#include <array>

namespace {

constexpr std::array kNames = {
    "app_opened",
    "app_closed",
    "session_started",
    "session_ended",
    "note_created",
    "note_edited",
    "note_deleted",
    "note_pinned",
    "note_unpinned",
    "note_copied",
    "note_exported_to_drive",
    "transcription_started",
    "transcription_completed",
    "transcription_cancelled",
    "attachment_import_started",
    "attachment_import_completed",
    "attachment_import_failed",
    "attachment_import_cancelled",
    "attachment_rejected",
    "chat_message_sent",
    "chat_response_received",
    "chat_session_created",
    "chat_tool_used",
    "title_generated",
    "summary_generated",
    "voice_conversation_started",
    "voice_conversation_ended",
    "voice_output_toggled",
    "folder_created",
    "folder_deleted",
    "folder_selected",
    "search_performed",
    "google_connected",
    "google_disconnected",
    "calendar_synced",
    "setting_changed",
    "granola_import_started",
    "granola_import_completed",
    "granola_import_failed",
    "error_occurred",
    "permission_requested",
    "permission_granted",
    "permission_denied",
};
static_assert(kNames.size() == size_t(AnalyticsEvent::PermissionDenied) + 1);

} // namespace

QString analyticsEventName(AnalyticsEvent event)
{
    return QString::fromLatin1(kNames.at(size_t(event)));
}
