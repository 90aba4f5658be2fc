/*
 * Models a note as a Record: plain values, a group of optional lock values and five lists of child
 * records, all addressed by the Property enumerators. Direct callers use the typed accessors, and
 * generic code reaches the same accessors through the Q_PROPERTY lines. The lock values are plain
 * storage here: each setter writes one of them, so code that locks or unlocks a note has to keep
 * them consistent with each other and with content. Checklist figures are derived from text on
 * demand and have no property of their own.
 */
#pragma once

#include "platform/store/Record.h"

#include <optional>

// Names alone are enough for the pointers in the signatures below. The code that moc generates
// works with the complete types, which the Q_MOC_INCLUDE lines bring in, so a new child type needs
// an entry in both places.
class Attachment;
class ChatMessage;
class NoteImage;
class NoteTask;
class Transcription;

class Note : public Record
{
    Q_OBJECT
    Q_MOC_INCLUDE("model/Attachment.h")
    Q_MOC_INCLUDE("model/ChatMessage.h")
    Q_MOC_INCLUDE("model/NoteImage.h")
    Q_MOC_INCLUDE("model/NoteTask.h")
    Q_MOC_INCLUDE("model/Transcription.h")
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(Date createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(Date updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY updatedAtChanged)
    Q_PROPERTY(bool isPinned READ isPinned WRITE setIsPinned NOTIFY isPinnedChanged)
    Q_PROPERTY(std::optional<QUuid> folderId READ folderId WRITE setFolderId NOTIFY folderIdChanged)
    Q_PROPERTY(bool isLocked READ isLocked WRITE setIsLocked NOTIFY isLockedChanged)
    Q_PROPERTY(std::optional<QString> lockMethod READ lockMethod WRITE setLockMethod NOTIFY lockMethodChanged)
    Q_PROPERTY(std::optional<QByteArray> encryptedContent READ encryptedContent WRITE setEncryptedContent NOTIFY
                   encryptedContentChanged)
    Q_PROPERTY(std::optional<QByteArray> lockSalt READ lockSalt WRITE setLockSalt NOTIFY lockSaltChanged)
    Q_PROPERTY(std::optional<QByteArray> wrappedKey READ wrappedKey WRITE setWrappedKey NOTIFY wrappedKeyChanged)
    Q_PROPERTY(QList<NoteTask *> tasks READ tasks WRITE setTasks NOTIFY tasksChanged)
    Q_PROPERTY(QList<Attachment *> attachments READ attachments WRITE setAttachments NOTIFY attachmentsChanged)
    Q_PROPERTY(
        QList<Transcription *> transcriptions READ transcriptions WRITE setTranscriptions NOTIFY transcriptionsChanged)
    Q_PROPERTY(QList<ChatMessage *> chatMessages READ chatMessages WRITE setChatMessages NOTIFY chatMessagesChanged)
    Q_PROPERTY(QList<NoteImage *> images READ images WRITE setImages NOTIFY imagesChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property {
        // Values count up from 0, so Tasks is 12 and Images is 16. The list in entityDescription()
        // has the same order; a name inserted in just one of the two would shift the later entries
        // against each other.
        Id,
        Title,
        Content,
        CreatedAt,
        UpdatedAt,
        IsPinned,
        FolderId,
        IsLocked,
        LockMethod,
        EncryptedContent,
        LockSalt,
        WrappedKey,
        // From here on the values are lists of child records, reached through the to-many helpers
        // rather than get and set.
        Tasks,
        Attachments,
        Transcriptions,
        ChatMessages,
        Images
    };

    // Returns the one shared description by reference. It is not const, so a change made through
    // it would be seen by all notes.
    static EntityDescription &entityDescription();

    // A new note in no context: not pinned, unlocked, empty lists.
    Note(const QString &title, const QString &content, const std::optional<QUuid> &folderId);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString title() const { return get<QString>(Title); }
    void setTitle(const QString &value) { set(Title, value); }
    QString content() const { return get<QString>(Content); }
    // Checklist counts follow the new text on their next call, since they are not cached.
    void setContent(const QString &value) { set(Content, value); }
    Date createdAt() const { return get<Date>(CreatedAt); }
    void setCreatedAt(const Date &value) { set(CreatedAt, value); }
    Date updatedAt() const { return get<Date>(UpdatedAt); }
    // Within this class only the public constructor calls this; code that edits a note has to call
    // it to record the time of the change.
    void setUpdatedAt(const Date &value) { set(UpdatedAt, value); }
    bool isPinned() const { return get<bool>(IsPinned); }
    void setIsPinned(bool value) { set(IsPinned, value); }
    std::optional<QUuid> folderId() const { return getOptional<QUuid>(FolderId); }
    void setFolderId(const std::optional<QUuid> &value) { setOptional(FolderId, value); }
    bool isLocked() const { return get<bool>(IsLocked); }
    void setIsLocked(bool value) { set(IsLocked, value); }
    // This and the three values below are optional, so "not set" differs from an empty string or
    // an empty byte array: test for a value rather than for emptiness.
    std::optional<QString> lockMethod() const { return getOptional<QString>(LockMethod); }
    void setLockMethod(const std::optional<QString> &value) { setOptional(LockMethod, value); }
    std::optional<QByteArray> encryptedContent() const { return getOptional<QByteArray>(EncryptedContent); }
    void setEncryptedContent(const std::optional<QByteArray> &value) { setOptional(EncryptedContent, value); }
    std::optional<QByteArray> lockSalt() const { return getOptional<QByteArray>(LockSalt); }
    void setLockSalt(const std::optional<QByteArray> &value) { setOptional(LockSalt, value); }
    std::optional<QByteArray> wrappedKey() const { return getOptional<QByteArray>(WrappedKey); }
    void setWrappedKey(const std::optional<QByteArray> &value) { setOptional(WrappedKey, value); }
    // The list comes back by value, so adding to or removing from the returned list leaves the
    // note as it was. Use setTasks(), appendToTasks() or removeFromTasks() to change the note; the
    // other four lists work the same way.
    QList<NoteTask *> tasks() const;
    void setTasks(const QList<NoteTask *> &records);
    void appendToTasks(NoteTask *record);
    void removeFromTasks(NoteTask *record);
    QList<Attachment *> attachments() const;
    void setAttachments(const QList<Attachment *> &records);
    void appendToAttachments(Attachment *record);
    void removeFromAttachments(Attachment *record);
    QList<Transcription *> transcriptions() const;
    void setTranscriptions(const QList<Transcription *> &records);
    void appendToTranscriptions(Transcription *record);
    void removeFromTranscriptions(Transcription *record);
    QList<ChatMessage *> chatMessages() const;
    void setChatMessages(const QList<ChatMessage *> &records);
    void appendToChatMessages(ChatMessage *record);
    void removeFromChatMessages(ChatMessage *record);
    QList<NoteImage *> images() const;
    void setImages(const QList<NoteImage *> &records);
    void appendToImages(NoteImage *record);
    void removeFromImages(NoteImage *record);

    // Checklist lines ("- [ ] ", "- [x] ", "- [X] ") anywhere in content,
    // transcripts included; lines are trimmed of tabs and spaces first.
    int checklistItemCount() const;
    int completedChecklistItemCount() const;
    struct ChecklistCounts
    {
        // Starts at zero, and text without checklist lines leaves it there, so code that works out
        // a share of completed items has to handle a total of 0.
        int total = 0;
        int completed = 0;

        // Counts a line by its checklistMark().
        void add(std::optional<bool> mark)
        {
            // A bool adds 0 or 1. No mark adds nothing to either count, false adds 1 to total
            // alone, and true adds 1 to both, so completed never exceeds total.
            total += mark.has_value();
            completed += mark.value_or(false);
        }
    };
    // Both counts in one pass over the content.
    ChecklistCounts checklistCounts() const;
    // The same counts for any text in the form of a note's content.
    static ChecklistCounts checklistCounts(QStringView content);
    // Whether one line of content is a checklist line (trimmed, it begins
    // with "- [ ] ", "- [x] " or "- [X] ", whatever follows), and if so
    // whether it is done; none for any other line.
    static std::optional<bool> checklistMark(QStringView line);

Q_SIGNALS:
    void idChanged();
    void titleChanged();
    // Also the signal to watch for the checklist counts, which are worked out from content and
    // have no signal of their own.
    void contentChanged();
    void createdAtChanged();
    void updatedAtChanged();
    void isPinnedChanged();
    void folderIdChanged();
    void isLockedChanged();
    void lockMethodChanged();
    void encryptedContentChanged();
    void lockSaltChanged();
    void wrappedKeyChanged();
    void tasksChanged();
    void attachmentsChanged();
    void transcriptionsChanged();
    void chatMessagesChanged();
    void imagesChanged();

private:
    // Private, so that outside code makes notes through the public constructor, which sets the id
    // and dates that this one leaves alone.
    explicit Note(LoadingTag);
};
