#pragma once

#include "NotesMarkdownReader.h"

#include <optional>
#include <utility>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// A line of the note that holds a picture, a file or a video holds nothing
// else: the body format writes such a line as its marker alone, and reading
// puts the words beside a marker on lines of their own
// (NoteBodyFormat::withMediaOnOwnLines). What an edit leaves on such a line
// beside the object or its "not found" text (typed before or after it, or
// inside the text; pasted, dropped or put there by a replace; a line joined
// to it; a second marker) goes onto lines of its own the same way, each read
// again from its Markdown, so the screen shows what the note stores. A
// "not found" text that had words put inside it is shown whole again, the
// words on the line after it. A line of text whose Markdown holds a marker,
// alone or among words (a checklist button took the checkbox of a task that
// held it as text), is put apart the same way, the marker read again as the
// picture, file or video it stands for; a video's placeholder while its
// details are fetched keeps its characters as they are. A rule's line keeps
// the rule alone the same way: words typed or put beside its drawing go onto
// lines of their own, and so does a tab (spaces among the drawing are its
// own).
class MediaLines
{
public:
    // Whether the document may hold a picture, a file or a video at all (its formats say; cheap).
    static bool mayHoldMedia(const QTextDocument *document);
    // The marker a character of this format stands for, as the writer writes it: the marker as read, or one
    // built from the object's id; none for a character of words.
    static std::optional<QString> markerOf(const QTextCharFormat &format);
    // Whether the line holds a picture, a file or a video, or its "not found" text.
    static bool holdsMedia(const QTextBlock &block);
    // Whether the line is text that the note reads as a media line: a marker written as characters (a video's
    // placeholder while its details are fetched).
    static bool holdsMarkerText(const QTextBlock &block);
    // Whether the line holds a rule's drawing, which the note stores as a line of its own.
    static bool holdsRule(const QTextBlock &block);

    // A picture's or a file's "not found" text is one object to the user, as the picture is. The stretch of the
    // one that holds the character at position (its first position and the one after its last); none when that
    // character is no part of one.
    static std::optional<std::pair<int, int>> placeholderAt(const QTextDocument *document, int position);
    // Grows the selection so that it takes whole every "not found" text it takes a part of. True when the
    // selection (grown) holds such a text's characters at one of its ends.
    static bool takeWholePlaceholders(QTextCursor &selection);

    // Puts the objects and words of the lines from the one holding position from to the one holding position
    // to apart, in an edit that joins the one before it on the undo stack. caret: a cursor of the document; where
    // it stood in words that move, it follows them. True when a line changed.
    static bool keepApart(QTextCursor &caret, int from, int to, const NotesMarkdownReader::Context &context);
    // Puts the objects and words of the body line holding position (all of a long line's pieces) apart, as
    // keepApart does: what a removal joined to a picture's, a file's or a video's line goes onto a line of its own.
    static bool keepLineApart(QTextDocument *document, int position, const NotesMarkdownReader::Context &context);
};
