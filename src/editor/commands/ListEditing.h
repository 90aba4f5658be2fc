#pragma once

#include "editor/EditorText.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <functional>
#include <optional>

class EditorFormats;
class QTextCursor;
class QTextDocument;

// List editing in the editor's document: the kind of a line, Return that
// continues a list or ends it on an empty item, the list prefixes, the line
// style repair after a deletion, and the checkbox toggle. Every command is
// one edit block on the document's undo stack. "caret" is a copy of the
// view's cursor; a command leaves it where the view's caret belongs.
namespace ListEditing {

struct ListKind
{
    enum Kind { None, Checkbox, Bullet, Quote, Numbered };

    Kind kind = None;
    qint64 number = 0; // the item's number, for Numbered

    bool operator==(const ListKind &other) const = default;
};

// The backticks of the fence open before the block, read over the lines of
// code above it (a line shown in pieces is read from its first piece).
qsizetype fenceOpenBefore(const QTextBlock &block);

// The kind of the line around index as the editor shows it (ShownLine): a
// task (a line with a checkbox among its objects), a bullet, a quote or a
// numbered item; None for any other line (a heading, a table's line, code, a
// long line, media) and at or past the end of the text. A number that does not
// fit a signed 64-bit integer (or is written in other digits) is no number.
ListKind listKind(const QTextDocument *document, int index);
ListKind listKind(const QTextBlock &block);

// Whether a line's text (without its line break) is an item with nothing in it.
bool isEmptyListItem(const QString &lineText, const ListKind &kind);

// Return. On an empty item: the item is emptied and the caret goes to the
// start of the following line (the list ends). Otherwise a new line, with
// the typing style cleaned (no link, no underline, no heading, default
// colour, body font), that continues the list: the next number (none after
// the largest 64-bit number), a bullet, a quote bar, or an open checkbox (the
// caret first goes to the end of a checklist line so that its text and pills
// stay together). In a line shown as it stands only the line breaks: a line
// of code goes on in code, in its style, wherever the fence still holds it.
void insertNewline(QTextCursor &caret, const EditorFormats &formats);

// Prefixes, inserted at the caret (a selection is not replaced), the caret
// after them. The line takes the paragraph style its kind is read with, so a
// list made in the editor is spaced as it is when the note is opened again.
void insertChecklistPrefix(QTextCursor &caret, const EditorFormats &formats);
void insertBulletPrefix(QTextCursor &caret, const EditorFormats &formats);
void insertNumberPrefix(QTextCursor &caret, qint64 number, const EditorFormats &formats);
void insertQuotePrefix(QTextCursor &caret, const EditorFormats &formats);

// Gives the line around index the body style (body font and paragraph
// style, no strikethrough; colours stay) unless it has a list prefix, an
// object, a heading or a table row, and resets the typing style. An empty
// text only resets the typing style.
void repairLineStyle(QTextCursor &caret, int index, const EditorFormats &formats);

// The kind of the line that a deletion at the caret ends up in, read before
// the deletion (backward: Backspace, which at a line's start joins the line
// to the one before).
ListKind kindBeforeDeletion(const QTextCursor &caret, bool backward);
// After a deletion: repairs the caret's line when the deletion took its
// list prefix away (or emptied the text). A deletion inside a line that
// keeps its kind leaves its styles alone, so bold, italic, code and
// strikethrough in ordinary lines survive a Backspace. True when it repaired.
bool repairAfterDeletion(QTextCursor &caret, const ListKind &kindBefore, const EditorFormats &formats);
// Backspace (backward) or Delete, and the repair of the line after it, in
// one edit block. deleteText makes the deletion (the view's own, which knows
// words and graphemes) and returns the caret after it; "caret" is the caret
// before it, and after it the caret that the repair leaves. True when it repaired.
bool deleteWithRepair(QTextCursor &caret, bool backward, const std::function<QTextCursor()> &deleteText,
                      const EditorFormats &formats);

// Flips the checkbox at index (nothing when there is none) and strikes
// through and dims the item's text, or restores it. False when there was no checkbox.
bool toggleCheckbox(QTextDocument *document, int index);
// A done task's title on the line holding index (after a join took the words of another line into it): struck
// through and dimmed whole, as the note reads a done title. Nothing on any other line.
void strikeDoneTitle(QTextDocument *document, int index);

// The lines that a range touches; for a position at or past the text's end, the last line (the caret's line there,
// an empty line after a last line break included).
QList<EditorText::Range> lineRanges(const QTextDocument *document, int position, int length);
bool lineHasCheckbox(const QTextDocument *document, int index);
bool lineHasBullet(const QTextDocument *document, int index);
bool lineIsNumbered(const QTextDocument *document, int index);
// Whether the caret (without a selection) stands at the start of a list item's text: nothing but the item's
// prefix and white space before it, where the note keeps no white space (it has no nested items); before a
// bullet's or a quote's mark counts too, what is typed there going into the text.
bool atItemTextStart(const QTextCursor &caret);
// A caret (without a selection) inside a bullet's or a quote's drawn mark ("•  ", "┃ ") moved to the start of the
// item's text, where what is typed there belongs: before the mark it would make the mark characters of a line of
// text. False where it stood elsewhere.
bool moveToItemText(QTextCursor &caret);
// A selection over lines widened where its removal would leave a part of a list item's prefix: one that ends before
// a lower line's prefix ends (a bullet's or a quote's mark, a number, a task's checkbox) takes the whole prefix, which
// could only stand inside the joined line as its text (not where it begins at a line's start: the lower line then
// takes that line's place whole); one that begins inside a number takes all of it, as a key does
// (ShownLine::breaksNumber), the number never glued to what the removal joins to it.
void widenOverPrefixes(QTextCursor &selection);
// A selection of only the line break before a bullet, a quote or a task, below a line that holds something, widened
// over the item's drawn mark or box, which its removal would leave as the joined line's text.
void widenOverLowerMark(QTextCursor &selection);
// A line a command made a line of text (a list item's mark, a task's box or a heading taken): where its words would
// read as another kind of line ("# tea", "2. tea", "> tea", "- [ ] tea"), they are marked to be written with their
// marks escaped (EditorAttribute::EscapedMarks), so that the line reads back as the text it shows. Part of the
// command's edit.
void keepWordsAsText(const QTextBlock &block);
// Gives the line at line's place the body's paragraph look, as a command making it a line of text does: where its
// words were read with escaped marks (EditorAttribute::EscapedMarks), those marks stay text.
void setBodyLineFormat(QTextCursor &line, const EditorFormats &formats);
// Takes a bullet's or a quote's drawn mark or a numbered item's number from its line, in one edit block: the line
// becomes a body line of the item's words as the note stores them and as the user sees them (keepWordsAsText; a
// quote's keep only their links and code, and lose the quote's look). False, and nothing done, for any other line.
bool takeItemMark(QTextDocument *document, const QTextBlock &block, const EditorFormats &formats);
// Backspace (backward) or Delete with the caret (no selection) where it would take the line break before a bullet,
// a quote or a numbered item, both lines holding something (LineBreakEditing::markedItemBeyondBreak), a character
// of a bullet's or a quote's drawn mark (after the mark's first character, or before its last), or a part of a
// number that leaves none (ShownLine::breaksNumber: its "." or space, its only digit): the key takes the whole mark
// or number instead, in one edit block, so that no part of it stays as the line's text or glued to its words;
// reached inside the line, the line gets the body style as when its first character goes, and the caret goes to
// the line's start. False, and nothing done, elsewhere (a digit of several goes alone: the number is edited).
bool takeMarkOfKey(QTextCursor &caret, bool backward, const EditorFormats &formats);
// At the start of a bullet's or a quote's text or of a task's title, the format of its first character, which what
// is typed there takes (the mark or checkbox beside it is drawn in its own look); after the mark of a quote without
// words, the look of a quote's words (italic, dimmed); in a done task after its checkbox, where the caret's format
// is not struck through (an empty title, beside the pills), the title's look (struck through, dimmed), as the note
// reads them. On an empty line of text or in a task, where the typing format has another size than the body's (the
// look of the characters the line lost, the space between a task's pills), the body's font. At a heading's start,
// where the typing format is not a heading's (it came from another line), the heading's text look. None elsewhere.
std::optional<QTextCharFormat> itemTextFormat(const QTextCursor &caret, const EditorFormats &formats);
// Over a selection of words in a done task's line, the format the first character typed over it takes where the
// selection's last character is not struck through (the space beside the pills): the title's look, struck through
// and dimmed. None elsewhere.
std::optional<QTextCharFormat> doneTitleFormatOver(const QTextCursor &selection);
// The format what is typed at a caret (without a selection) takes by its place, before any style is chosen there:
// itemTextFormat where there is one, else the caret's own, without the objects and marks typed text never takes; no
// link's before words that begin with it, nor where typed (when known) begins with white space at a link's end.
QTextCharFormat typingFormatAt(const QTextCursor &caret, const EditorFormats &formats, QStringView typed = {});
// Gives a format the look of a quote's words: italic and dimmed, as the note reads them.
void lookAsQuoteWords(QTextCharFormat &text);
// Gives a format the look of a done task's title: struck through and dimmed, as the note reads it (text struck
// through of its own keeps its strikethrough unmarked).
void strikeAsDone(QTextCharFormat &text);

} // namespace ListEditing
