#pragma once

#include "editor/DrawnTableLine.h"

#include <QTextCursor>
#include <optional>

class QTextBlock;

// Editing at and in a table the editor drew. Its bars, the spaces that pad
// its cells and its separator line are drawing, not text; a row is a line of
// its own that never joins the line beside it. So Backspace and Delete take
// the characters of a cell and an empty line beside the table, and step
// over the rest (a bar, a cell's padding, the separator line, the line
// break between the table and a line that holds text) without removing it.
namespace TableEditing {

// What Backspace (backward) or Delete does with the caret (no selection) at position.
struct Deletion
{
    enum Kind {
        Default,    // the key's own deletion, at position
        Step,       // nothing is removed: the caret moves to position
        RemoveLine, // the empty line `line` beside the table goes; the caret then stands at position
        RemoveText, // a word delete's stretch [position, end) of a cell's text goes; the caret then stands at position
    };
    Kind kind = Default;
    int position = 0;
    int line = -1; // the block number of the line that goes
    int end = 0;
};
// wholeWord: the key deletes a word (Ctrl+Backspace, Ctrl+Delete); in a cell it takes no more than the cell's text.
Deletion deletionAt(const QTextCursor &caret, bool backward, bool wholeWord = false);
// Removes the stretch of a cell's text a RemoveText deletion names, and leaves the caret where it was.
void removeText(QTextCursor &caret, const Deletion &deletion);
// Removes the empty line (the block numbered deletion.line) in one edit block, the table line beside it
// keeping its own formats, and leaves the caret where deletion says.
void removeLine(QTextCursor &caret, const Deletion &deletion);
// Whether the empty line a deletion removes is all that stands between a drawn table and another, or a line of text
// that may be a table's row: without it the note reads them as one table, the lower header or text one of its rows.
bool joinsTables(const QTextDocument *document, const Deletion &deletion);

// Whether a line reads as a table's row and is not drawn as one: a row typed by hand (a line of tabs, or of bars),
// which a reading of the lines around it may draw as the row it is.
bool typedRow(const QTextBlock &block);
// Whether a selection touches a line of a drawn table: removing it joins no row to another line
// (NoteMarkdownPaste), which a plain removal of the characters would.
bool touchesTable(const QTextCursor &selection);

// Where text typed or pasted at position goes: on a separator line, which holds no text, into the
// row below it (at its first cell), or at the end of the header when no row follows; against a bar or a row's
// edge, to the nearest end of that cell's text; position elsewhere.
int textPlace(const QTextDocument *document, int position);

// Where Return breaks a line at position: the start or the end of a drawn row when position stands in the
// padding before its first cell's text or after its last one's (no line of padding alone is made); below the
// separator line on that line and at the end of the header above it, so that the separator stays under the
// header it belongs to.
int returnPlace(const QTextDocument *document, int position);
// Whether Return just split a row of a drawn table (the caret at the start of its lower half): the two halves
// are rows as wide as the table, and a header's lower half a row below the separator line, once read again.
bool splitRow(const QTextCursor &caret);
// After Return split a row inside its cells (splitRow), the lower half begins with an empty cell for each column
// before the caret's cell, so that the cells after the caret keep their columns once the row is read again; the
// caret stays before the text that went down.
void keepColumnsOfLowerHalf(QTextCursor &caret);
// The empty line that Return just made among a drawn table's rows (below its separator line), beside the caret's
// line; none elsewhere. Left empty, it would end the table there and make the row below it a new table's header.
std::optional<QTextBlock> lineAmongRows(const QTextCursor &caret);
// The Markdown of a row of empty cells as wide as the drawn row beside line.
QString emptyRowBeside(const QTextBlock &line);
// A caret in the padding of a drawn row's cell moved to the nearest end of the cell's text.
void snapToCellText(QTextCursor &caret);

// A place on a drawn table's row kept across a change that reads the table again (its rows drawn anew, the
// separator line drawn under another header): the row counted in lines from the document's start, for a place
// above the change, or from its end, for one below it (separator lines not counted), and its cell.
struct RowPlace
{
    int line = 0;
    bool fromEnd = false;
    DrawnTableLine::Place place;
};
// None off a drawn table; on a separator line, the place where text goes (textPlace).
std::optional<RowPlace> rowPlace(const QTextDocument *document, int position, bool fromEnd);
int positionOf(const QTextDocument *document, const RowPlace &place);

} // namespace TableEditing
