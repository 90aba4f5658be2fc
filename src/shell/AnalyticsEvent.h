#pragma once

#include <QString>

// The usage events, in their fixed order; analyticsEventName() gives the
// name sent on the wire. Some are declared but reported by nobody.
enum class AnalyticsEvent {
    AppOpened,
    AppClosed,
    SessionStarted,
    SessionEnded,
    NoteCreated,
    NoteEdited,
    NoteDeleted,
    NotePinned,
    NoteUnpinned,
    NoteCopied,
    NoteExportedToDrive,
    TranscriptionStarted,
    TranscriptionCompleted,
    TranscriptionCancelled,
    AttachmentImportStarted,
    AttachmentImportCompleted,
    AttachmentImportFailed,
    AttachmentImportCancelled,
    AttachmentRejected,
    ChatMessageSent,
    ChatResponseReceived,
    ChatSessionCreated,
    ChatToolUsed,
    TitleGenerated,
    SummaryGenerated,
    VoiceConversationStarted,
    VoiceConversationEnded,
    VoiceOutputToggled,
    FolderCreated,
    FolderDeleted,
    FolderSelected,
    SearchPerformed,
    GoogleConnected,
    GoogleDisconnected,
    CalendarSynced,
    SettingChanged,
    GranolaImportStarted,
    GranolaImportCompleted,
    GranolaImportFailed,
    ErrorOccurred,
    PermissionRequested,
    PermissionGranted,
    PermissionDenied,
};

// "app_opened", "note_created", ...
QString analyticsEventName(AnalyticsEvent event);
