#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;

// Where another program's text goes on the line the caret stands on. A line the paste reads as one of its own kind
// (a heading, a task, a list item, a quote, a fence, a table's row, a picture's marker) stands on a line of its own:
// pasted beside words of a line it would take them into its kind, or be taken into theirs. So it goes in on a line
// made for it: in a line of text, the line is cut at the caret (the words before it and after it stay on lines of
// theirs, in their order); beside words of a heading, a task, a list item or a quote, below that line, or above it
// from the line's start, the line kept whole; in place of an empty list item, quote or task (one whose pills hold no
// priority or date). In a table the pasted words go into the caret's cell, its lines joined by spaces, as the
// characters they are (a cell keeps its characters); a line of its own goes below the whole table, or above it
// from the table's start, the table kept whole.
namespace PastePlace {

// The text pasted, and how its lines read.
struct Pasted
{
    QStringView text;   // its line breaks normalised
    bool notesMarkdown; // the note's Markdown (every kind of line but text stands alone); else another program's text

    // Whether the line stands on a line of its own.
    bool standsAlone(QStringView line) const;
    bool firstStandsAlone() const;
    bool lastStandsAlone() const;
    bool anyStandsAlone() const;
};

enum class Place {
    AtCaret,       // where the caret stands
    IntoCell,      // into the caret's cell, as the characters of its words on one line
    CutLine,       // a line of text cut at the caret
    LineAbove,     // a new line above the caret's line
    LineBelow,     // a new line below it
    InPlaceOfItem, // the caret's empty item, made an empty line
    AboveTable,    // a new line above the caret's table (the caret at its first line's start)
    BelowTable,    // a new line below it
};

struct Where
{
    Place place = Place::AtCaret;
    bool cutBefore = false; // CutLine: the first pasted line goes on a line of its own
    bool cutAfter = false;  // CutLine: the words after the caret go on a line of their own
};

// Where the pasted text goes with the caret where it stands (no selection).
Where of(const QTextCursor &caret, const Pasted &pasted);
// Makes the line a place other than AtCaret and IntoCell asks for, and leaves the caret on it, inside the caller's
// edit block; new lines take the body's look.
void makeLine(QTextCursor &caret, const Where &where, const QTextBlockFormat &bodyBlock, const QTextCharFormat &body);
// The words of text for a cell: its lines trimmed, the empty ones left out, joined by spaces.
QString cellWords(QStringView text);
// Another program's lines of text (none of them standing alone) pasted into a list item or a quote continue it, as
// Return does: each line after the first, but an empty one, becomes an item of its kind (the next numbers) or a
// quote's line. Into a task each line becomes a task, which goes below it (or above it from its title's start): a
// task's title and pills stay together, as Return keeps them. None anywhere else.
struct Items
{
    QString text;
    bool ownLines = false; // tasks, which stand on lines of their own; else the lines continue the caret's line
};
std::optional<Items> asItemsOf(const QTextCursor &caret, const Pasted &pasted);

} // namespace PastePlace
