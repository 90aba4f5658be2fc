#pragma once

#include "editor/NotesMarkdownReader.h"
#include "editor/PasteInParts.h"

#include <QString>
#include <QTextCursor>
#include <optional>

class QTextBlock;

// Editing at a line break beside a line that is more than its characters: a
// line shown as it stands for its length, a task, a bullet, a rule, a code
// block's fence. Return, Backspace and Delete there, and text put on such a
// line, would leave the screen showing what the note does not store: a
// short line shown as it stands, a task's checkbox and pills or a bullet's
// drawing inside a line, words on a rule's line. Each function says what the
// view does instead; none changes the document.
namespace LineBreakEditing {

// Lines read again in place of the selected ones, part after part (PasteInParts).
struct LinesReadAgain
{
    QTextCursor lines;
    PasteInParts::Step step;
    PasteInParts::Ending ending;
};
// Return in a line shown in pieces for its length: the line is read again as the two it becomes, each shown
// styled or in pieces by its own length, the caret at the start of the second. (A break typed into the pieces
// would leave a short line shown as it stands, and one at a piece's start an empty line the note does not hold.)
// Nothing for a caret on any other line.
std::optional<LinesReadAgain> breakLongLine(const QTextCursor &caret, const NotesMarkdownReader::Context &context);

// The line break between a long line and a styled line, or below a line of code, that Backspace (backward) or
// Delete at the caret takes, selected: the styled line joins the other as the characters of its Markdown, as a cut
// that joins them does, its marks and links kept. Nothing elsewhere.
std::optional<QTextCursor> breakBesideLongLine(const QTextCursor &caret, bool backward);
// The position of the task below the line break that Backspace or Delete at the caret would take, both lines
// holding something: the key takes the task's checkbox first, as it does at the checkbox. Joined as it stands, a
// task's checkbox and pills would stand inside a line.
std::optional<int> taskBeyondBreak(const QTextCursor &caret, bool backward);
// The bullet, quote or numbered line below a line break that Backspace or Delete at the caret would take, both lines
// holding something: the key takes the item's mark or number first (ListEditing::takeItemMark), as it does a task's
// checkbox. Joined as it stands, the mark's drawing would stand inside a line as its characters, a quote's look as
// styles, and the number glued to the upper line's last word.
std::optional<QTextBlock> markedItemBeyondBreak(const QTextCursor &caret, bool backward);

// Whether Backspace or Delete at the caret would take the line break beside a code block's fence, both lines
// holding something: the key does nothing there. A fence joined to a line would stop opening or closing its code
// (the lines below turning code or text), or open code of another language; and a caret put on the fence would
// make what is typed next part of it.
bool besideFence(const QTextCursor &caret, bool backward);

// A heading joined to a line, or a line joined to a heading or a quote, by Backspace or Delete at the caret: the
// joined line keeps the upper line's kind, and the lower line's words take its look (a heading's words below a
// paragraph turn body text, a paragraph's below a heading the heading's, below a quote the quote's). Joined as they stand, the line would show words of
// two kinds that the note cannot store (a heading's bold inside a paragraph).
struct HeadingJoin
{
    int lowerLength;               // the characters of the lower line, which follow the upper line's once joined
    std::optional<int> upperLevel; // the upper line's heading level, none for a line of another kind
};
std::optional<HeadingJoin> headingJoin(const QTextCursor &caret, bool backward);

// Text put on a rule or on a code block's fence goes on a line of its own, so that the line stays what it is:
// above it when put at the line's start, below it otherwise (the caret moved to the line's end).
struct OwnLine
{
    QString markdown;                 // the text with its line break
    std::optional<QTextCursor> caret; // where the caret goes first, when it moves
};
// Nothing when the caret (no selection) is elsewhere or the text is empty.
std::optional<OwnLine> besideRuleOrFence(const QTextCursor &caret, const QString &markdown);

} // namespace LineBreakEditing
