#include "Note.h"

#include "Attachment.h"
#include "ChatMessage.h"
#include "NoteImage.h"
#include "NoteTask.h"
#include "Transcription.h"

EntityDescription &Note::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("Note", &staticMetaObject,
        {
            P::attribute("id", AttributeType::Uuid),
            P::attribute("title", AttributeType::String),
            P::largeAttribute("content", AttributeType::String, false),
            P::attribute("createdAt", AttributeType::Date),
            P::attribute("updatedAt", AttributeType::Date),
            P::attribute("isPinned", AttributeType::Bool),
            P::optionalAttribute("folderId", AttributeType::Uuid),
            P::attribute("isLocked", AttributeType::Bool, false),
            P::optionalAttribute("lockMethod", AttributeType::String),
            P::largeAttribute("encryptedContent", AttributeType::Data, true),
            P::optionalAttribute("lockSalt", AttributeType::Data),
            P::optionalAttribute("wrappedKey", AttributeType::Data),
            P::toMany("tasks", "NoteTask", DeleteRule::Cascade),
            P::toMany("attachments", "Attachment", DeleteRule::Cascade),
            P::toMany("transcriptions", "Transcription", DeleteRule::Cascade),
            P::toMany("chatMessages", "ChatMessage", DeleteRule::Cascade),
            P::toMany("images", "NoteImage", DeleteRule::Cascade),
        },
        [] { return new Note(Loading); });
    return entity;
}

Note::Note(LoadingTag tag)
    : Record(entityDescription(), tag)
{
}

QList<NoteTask *> Note::tasks() const
{
    return toManyAs<NoteTask>(Tasks);
}

void Note::setTasks(const QList<NoteTask *> &records)
{
    setToManyFrom(Tasks, records);
}

void Note::appendToTasks(NoteTask *record)
{
    appendToMany(Tasks, record);
}

void Note::removeFromTasks(NoteTask *record)
{
    removeFromMany(Tasks, record);
}

QList<Attachment *> Note::attachments() const
{
    return toManyAs<Attachment>(Attachments);
}

void Note::setAttachments(const QList<Attachment *> &records)
{
    setToManyFrom(Attachments, records);
}

void Note::appendToAttachments(Attachment *record)
{
    appendToMany(Attachments, record);
}

void Note::removeFromAttachments(Attachment *record)
{
    removeFromMany(Attachments, record);
}

QList<Transcription *> Note::transcriptions() const
{
    return toManyAs<Transcription>(Transcriptions);
}

void Note::setTranscriptions(const QList<Transcription *> &records)
{
    setToManyFrom(Transcriptions, records);
}

void Note::appendToTranscriptions(Transcription *record)
{
    appendToMany(Transcriptions, record);
}

void Note::removeFromTranscriptions(Transcription *record)
{
    removeFromMany(Transcriptions, record);
}

QList<ChatMessage *> Note::chatMessages() const
{
    return toManyAs<ChatMessage>(ChatMessages);
}

void Note::setChatMessages(const QList<ChatMessage *> &records)
{
    setToManyFrom(ChatMessages, records);
}

void Note::appendToChatMessages(ChatMessage *record)
{
    appendToMany(ChatMessages, record);
}

void Note::removeFromChatMessages(ChatMessage *record)
{
    removeFromMany(ChatMessages, record);
}

QList<NoteImage *> Note::images() const
{
    return toManyAs<NoteImage>(Images);
}

void Note::setImages(const QList<NoteImage *> &records)
{
    setToManyFrom(Images, records);
}

void Note::appendToImages(NoteImage *record)
{
    appendToMany(Images, record);
}

void Note::removeFromImages(NoteImage *record)
{
    removeFromMany(Images, record);
}

Note::Note(const QString &title, const QString &content, const std::optional<QUuid> &folderId)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setTitle(title);
    setContent(content);
    setCreatedAt(Date::now());
    setUpdatedAt(Date::now());
    setIsPinned(false);
    setFolderId(folderId);
}

namespace {

// Tab and the Unicode space separators (Zs); line breaks and other controls stay.
bool isChecklistTrimmed(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isChecklistTrimmed(line.at(start)))
        ++start;
    while (end > start && isChecklistTrimmed(line.at(end - 1)))
        --end;
    return line.sliced(start, end - start);
}

int countChecklistLines(const QString &content, bool completedOnly)
{
    int count = 0;
    for (QStringView line : QStringView(content).split(u'\n')) {
        const QStringView t = trimmedLine(line);
        const bool done = t.startsWith(u"- [x] ") || t.startsWith(u"- [X] ");
        if (done || (!completedOnly && t.startsWith(u"- [ ] ")))
            ++count;
    }
    return count;
}

} // namespace

int Note::checklistItemCount() const
{
    return countChecklistLines(content(), false);
}

int Note::completedChecklistItemCount() const
{
    return countChecklistLines(content(), true);
}
