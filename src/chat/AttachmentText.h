#pragma once

#include <QString>
#include <optional>

class Attachment;
class Note;

// The text the assistant reads of a note and its attached files: extracted
// text and image descriptions, each cut at 6000 characters.
namespace AttachmentText {

inline constexpr qsizetype kFileCut = 6000;

// The non-empty extracted text and description joined by "\n", cut with its note.
QString fileText(const Attachment *attachment);
// "name.ext (kind" — the common start of a file's header.
QString nameAndKind(const Attachment *attachment);
// The "[Attached files]" text of a note other than the open one; empty without text.
QString attachedFilesText(const Note *note);
// The content before the transcripts marker, trimmed.
QString noteBody(const Note *note);

// A note's content split at its transcripts marker (NoteBodyFormat::transcriptsMarkerAt): the
// body before it, untrimmed, and the tail from the marker on (none without a marker).
struct Split
{
    QString body;
    std::optional<QString> tail;
};
Split split(const QString &content);

// newContent keeping the note's attached files: the marker of every attachment
// that the note's current text (its content, or an open locked note's draft)
// holds and newContent lost is added at the end of the body (before the
// transcripts, below a code block the body leaves open), one per line, so
// that the next save's orphan cleanup removes no file. added receives how
// many were added.
QString keepingAttachmentMarkers(const Note *note, const QString &current, const QString &newContent,
                                 qsizetype *added = nullptr);

} // namespace AttachmentText
