#pragma once

#include "NotesMarkdownReader.h"

class QTextBlock;
class QTextCursor;

// A table that a long line makes too large to draw (a tab typed into the long line beside a table's rows reads
// them together) is shown as it stands, each row as its characters. A key in or beside such a table may leave
// its lines reading otherwise: the tab taken out of the long line, a row's bar deleted, a separator broken, a
// row joined to a line of text. A key or a paste may also make a drawn row's Markdown longer than a long line, which
// the note then shows as it stands, with the table's other lines. The table's lines are then read again as the note
// reads them together, so that the rows the long line no longer holds are drawn, the lines no longer a table's are
// text, and a row grown too long is shown as it stands, the caret kept in its cell.
class LongLineTable
{
public:
    // The lines that may be a table's around the lines from the one holding position from to the one holding
    // position to, where they hold a row shown as it stands and show what their Markdown does not: read again,
    // in a step joined to the edit on the undo stack, the caret keeping its place in the text. True when read.
    static bool keepAsStored(QTextCursor &caret, int from, int to, const NotesMarkdownReader::Context &context);

private:
    // The lines first..last (none of them code) with the lines that may be a table's around them, read again where
    // they hold a line shown as it stands and show what their Markdown does not.
    static bool readAgain(QTextCursor &caret, QTextBlock first, QTextBlock last,
                          const NotesMarkdownReader::Context &context);
};
