#pragma once

#include "platform/store/Date.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// Plain copies of the records a backup carries, free of the model context so
// that a worker thread can write or read them. Files are named by path: on
// export the file to read, on import the staged copy to move into place.
namespace Backup {

struct FolderRecord
{
    QUuid id;
    QString name;
    QString icon;
    QString color;
    Date createdAt;
    Date updatedAt;
    qint64 sortOrder = 0;
    std::optional<QUuid> parentId;
};

struct TranscriptRecord
{
    QUuid id;
    QString content;
    Date startedAt;
    std::optional<Date> endedAt;
    double duration = 0;
    QString source;
    QString status;
    QString language;
    std::optional<QString> meetingTitle;
};

struct MessageRecord
{
    QUuid id;
    QString content;
    QString role;
    QString status;
    Date createdAt;
};

struct ImageRecord
{
    QUuid id;
    QString fileName;
    QString localPath;
    qint64 width = 0;
    qint64 height = 0;
    qint64 fileSize = 0;
    Date createdAt;
    QString filePath; // export: the file to read; import: the staged copy (empty: none)
};

struct AttachmentRecord
{
    QUuid id;
    QString fileName;
    QString fileExtension;
    QString mimeType;
    qint64 fileSize = 0;
    QString localPath;
    std::optional<QString> extractedText;
    std::optional<QString> imageDescription;
    Date createdAt;
    QString type;
    QString filePath; // as for ImageRecord
};

// The sealed form of a locked note, carried as stored and never opened.
struct LockRecord
{
    bool isLocked = false;
    std::optional<QString> lockMethod;
    std::optional<QByteArray> encryptedContent;
    std::optional<QByteArray> lockSalt;
    std::optional<QByteArray> wrappedKey;
};

struct NoteRecord
{
    QUuid id;
    QString title;
    QString content;
    Date createdAt;
    Date updatedAt;
    bool isPinned = false;
    std::optional<QUuid> folderId;
    LockRecord lock;
    QList<TranscriptRecord> transcriptions;
    QList<MessageRecord> chatMessages;
    QList<ImageRecord> images;
    QList<AttachmentRecord> attachments;
};

// The settings the backup carries; the rest of the record keeps its defaults.
struct SettingsRecord
{
    QString defaultTranscriptionLanguage;
    bool autoDetectLanguage = true;
    QString transcriptionQuality;
    bool detectSpeakerChanges = true;
    bool listenToMicrophone = true;
    bool listenToSystemAudio = true;
    double audioDetectionSensitivity = 0.5;
    bool showTranscriptionNotifications = true;
    double sidebarWidth = 215;
    double editorFontSize = 18;
    bool showTaskProgress = true;
    QString defaultNoteView;
    QString userContext;
};

struct Library
{
    qint64 version = 1;
    Date exportDate;
    QList<FolderRecord> folders;
    QList<NoteRecord> notes;
    std::optional<SettingsRecord> settings;
};

} // namespace Backup
