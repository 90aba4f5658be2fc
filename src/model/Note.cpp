/*
 * Describes the Note entity with its five child lists, and reads checklists out of a note's text.
 * The list methods are typed fronts for the base class's to-many calls, each bound to one Property
 * enumerator. Checklist counts are not stored: a request walks the content line by line, asks
 * checklistMark() about each line and adds the answer to a ChecklistCounts.
 */
#include "Note.h"

#include "Attachment.h"
#include "ChatMessage.h"
#include "NoteImage.h"
#include "NoteTask.h"
#include "Transcription.h"

EntityDescription &Note::entityDescription()
{
    using P = PropertyDescription;
    // Entries follow the order of Note::Property. The flag on largeAttribute agrees with the
    // accessors: false for content, read with get, and true for encryptedContent, read with
    // getOptional. isLocked carries its false here, and the public constructor does not set it.
    // folderId is a plain id, not a relationship, so no delete rule in this entity ties a note to
    // its folder.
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

// Sets no field itself, so a record made by the factory above does not get a fresh id and new
// dates the way a new note does.
Note::Note(LoadingTag tag) : Record(entityDescription(), tag) {}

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
    // The id is made here rather than on saving, so other records can refer to the note at once.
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
    // In ASCII only the blank is a space separator.
    if (c.unicode() < 0x80)
        return c == u' ' || c == u'\t';
    // Beyond ASCII the Unicode category decides, so a no-break space (U+00A0) is trimmed too. A
    // carriage return is a control character and stays.
    return c.category() == QChar::Separator_Space;
}

QStringView trimmedLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isChecklistTrimmed(line.at(start)))
        ++start;
    // The end never passes start, so a line of nothing but blanks gives an empty view and the
    // length below cannot be negative.
    while (end > start && isChecklistTrimmed(line.at(end - 1)))
        --end;
    // A view into the caller's text, not a copy: it is valid only as long as that text is.
    return line.sliced(start, end - start);
}

} // namespace

std::optional<bool> Note::checklistMark(QStringView line)
{
    // Every mark begins with a hyphen: other lines need no trimming.
    qsizetype first = 0;
    while (first < line.size() && isChecklistTrimmed(line.at(first)))
        ++first;
    // An empty or blank line leaves first equal to the size; testing that before at(first) keeps
    // the index in range.
    if (first == line.size() || line.at(first) != u'-')
        return std::nullopt;
    // Trimming the end matters as well: "- [ ] " with no text after it becomes "- [ ]", loses the
    // closing blank that the tests below ask for, and is not a checklist line. A tab followed by
    // "- [X] milk" gives true.
    const QStringView t = trimmedLine(line);
    if (t.startsWith(u"- [x] ") || t.startsWith(u"- [X] "))
        return true;
    if (t.startsWith(u"- [ ] "))
        return false;
    return std::nullopt;
}

namespace {

// One pass over the lines, without splitting the content into a list.
Note::ChecklistCounts countChecklistLines(QStringView content)
{
    Note::ChecklistCounts counts;
    // The bound is <= so that empty content, and the empty piece after a final newline, still pass
    // as a line, which adds nothing. With "- [ ] a" and "- [x] b" joined by a newline (15
    // characters), the lines span 0 to 7 and 8 to 15; start then becomes 16 and the loop ends with
    // total 2 and completed 1.
    for (qsizetype start = 0; start <= content.size();) {
        qsizetype end = content.indexOf(u'\n', start);
        if (end < 0)
            end = content.size();
        counts.add(Note::checklistMark(content.sliced(start, end - start)));
        start = end + 1;
    }
    return counts;
}

} // namespace

Note::ChecklistCounts Note::checklistCounts() const
{
    // The string returned by content() is a temporary that lives until this full expression ends,
    // long enough for the view made from it; the counts hold no reference to the text.
    return countChecklistLines(content());
}

Note::ChecklistCounts Note::checklistCounts(QStringView content)
{
    return countChecklistLines(content);
}

int Note::checklistItemCount() const
{
    // Runs the whole scan for one number; a caller that wants both should call checklistCounts()
    // once.
    return checklistCounts().total;
}

int Note::completedChecklistItemCount() const
{
    return checklistCounts().completed;
}
