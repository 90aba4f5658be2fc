#pragma once

#include "NotesMarkdownReader.h"

#include <QStringList>

class QTextCursor;
class QTextDocument;

// The lines an edit touched, shown as the note will read them. The writer
// writes what the screen holds, and the reader may read that otherwise: a
// "# " typed at a line's start makes a heading, a second "*" a pair of
// marks, a line joined after a task's pills goes into its title, a Backspace
// that took a task's date pill leaves the task its empty one. Where
// what the screen shows of the touched lines differs from a reading of their
// Markdown, those lines (with the table, code block or task they belong to)
// are read again from it, in a step joined to the edit on the undo stack, so
// that what the user sees is what the note stores, and the caret keeps its
// place in the text. Spaces around a task's pills and at a line's end, and
// tabs beside them, are the drawing's (the writer trims them: a tab typed at
// a title's end stays until the next word), as are a drawn table's padding and
// column widths. A table's lines are left to be drawn when the note is read
// again: a row typed by hand takes its bars as the edges of its cells while
// it is typed; a table beside a line read again is read with it, where it
// reads as drawn (otherwise the line that no table takes is read alone).
// Lines shown as they stand keep their characters.
class LinesAsStored
{
public:
    // Reads again the lines from the one holding position from to the one holding position to where they show
    // what their Markdown does not. caret: where it stands in those lines, it keeps its place. True when a line
    // changed. Stretches of more than PasteInParts::FirstCharacters, lines shown as they stand (code, pieces of
    // a long line, what was pasted into one) and a table's lines are left as they are. byCommand: the lines a
    // command of the toolbar or the style menu changed, which changes only what it names: a table's line typed
    // beside them that the screen shows as typed (a row of tabs) stays so.
    static bool keep(QTextCursor &caret, int from, int to, const NotesMarkdownReader::Context &context,
                     bool byCommand = false);

    // What the lines of the document from the one holding position from to the one holding position to show,
    // one entry a body line: objects as what they stand for in the note, a drawn table's lines by their cells,
    // runs of spaces as one, none at a line's ends, and whether the line is shown as it stands.
    static QStringList shownLines(const QTextDocument *document, int from, int to);
    // What a reading of lines of Markdown shows, one entry a body line, as shownLines gives the screen's.
    static QStringList readLines(const QString &markdown, const NotesMarkdownReader::Context &context);
};
