#pragma once

#include "LinePlace.h"
#include "NotesMarkdownReader.h"
#include "PasteInParts.h"

#include <QString>
#include <QTextCursor>
#include <optional>

// A paste that leaves a body line longer than a long line (LongLineSlices):
// the lines it touches are read again from their Markdown, as the note
// shows them when opened, so that such a line is shown as it stands, in
// pieces, at once, and the pasted characters in it are the ones written.
// The Markdown is the start line's up to the selection, the pasted text,
// and the end line's after it.
class LongLinePaste
{
public:
    // The paste of text (line breaks as "\n") at the selection, when a line
    // it leaves is long; nothing otherwise.
    static std::optional<LongLinePaste> of(const QTextCursor &selection, const QString &text);
    // The removal of the selection, when it leaves a line shown as it stands for its length (not code) no
    // longer long: the lines are read again, styled as the note will show them; nothing otherwise.
    static std::optional<LongLinePaste> ofShortening(const QTextCursor &selection);
    // A line break typed at the selection in a line shown as it stands for its length (not code), or in what is left
    // of one (leftOfLongLine): the line read again as the two it becomes, each styled or in pieces by its own length,
    // the caret at the start of the second; nothing otherwise.
    static std::optional<LongLinePaste> ofLineBreak(const QTextCursor &selection);
    // The line holding the caret, when it is shown as it stands for a length (not code) it no longer has: read
    // again, styled, the caret before the same rest of the line; nothing otherwise.
    static std::optional<LongLinePaste> ofShortLine(const QTextCursor &caret);

    // The lines from the one holding position from to the cursor's that show as they stand for a length they do
    // not have (those a paste into a long line made, not code): read again, styled, as the note shows them when
    // opened; the cursor keeps its place in the text.
    static void readShortLinesAgain(QTextCursor &cursor, int from, const NotesMarkdownReader::Context &context);

    // The long line holding the caret (not code), where a key made it a line that may be a table's (a tab typed into
    // it) beside a table drawn apart from it: read again with that table's lines, as the note reads them together
    // (a table too large to draw, shown as it stands), the caret before the same rest of the line. True when read.
    static bool readWithTableBeside(QTextCursor &caret, const NotesMarkdownReader::Context &context);

    // The long line in pieces holding the caret (not code), or one shown as it stands in one piece that no table's
    // line stands beside, where a key left it no longer long: read again, styled,
    // in a step joined to the key on the undo stack, the caret before the same rest of the line. True when read.
    static bool readShortenedLine(QTextCursor &caret, const NotesMarkdownReader::Context &context);

    // Whether the body line that block shows is a long line in pieces, or one piece left of one (a line break typed
    // into it, a selection removed from it), which no table's line stands beside.
    static bool leftOfLongLine(const QTextBlock &block);

    // Whether the body line that block shows, its pieces as one line, may be a table's line (not code): drawn as
    // a table's, or reading as one, a long one as the row of a table too large to draw, shown as it stands.
    static bool mayBeTableLine(const QTextBlock &block);
    // The Markdown of the body line that block shows: a line shown as it stands, its pieces' characters as one line.
    static QString lineMarkdown(const QTextBlock &block);

    // The Markdown of the end line after the selection, when the selection begins on a line shown as it stands
    // and ends on a styled one: what a removal of it joins to the line as its characters (a task's pills as their
    // markers, marks as the note writes them); nothing otherwise.
    static std::optional<QString> styledRestOf(const QTextCursor &selection);
    // Removes a selection from a line shown as it stands into a styled one, or from a styled line into one shown as
    // it stands: what stays of the styled line joins the other as its Markdown's characters (a task's pills as
    // their markers, links and marks as the note writes them), not as styled text amid the characters. The
    // selection is left at the join. False, with nothing removed, for any other selection.
    static bool removeJoiningAsItStands(QTextCursor &selection);

    // The lines this reads again, selected: those a paste at its selection touches, and a table's lines beside
    // them where a line it leaves short reads as a row of that table, or where the line it replaces was one.
    QTextCursor replacedLines(QTextDocument *document) const;
    // Reads the paste's lines in at the cursor, part after part (PasteInParts).
    PasteInParts::Step step(const NotesMarkdownReader::Context &context) const;
    // Reads lines of Markdown in at the cursor, part after part: the first into the block the cursor is in.
    static PasteInParts::Step readingStep(const NotesMarkdownReader::Context &context, const QString &markdown);
    // Leaves the cursor after the pasted text, before the rest of the end line.
    PasteInParts::Ending ending() const;
    // Where the caret goes before the rest of a line (its Markdown after a place in it) once the lines (the last of
    // them that line) are read: how many characters the line the place reads on shows after it, and how many lines
    // the reading makes of the rest below that one (a picture's, a file's or a video's marker among the words goes
    // on a line of its own, the words after it on another: NoteBodyFormat::withMediaOnOwnLines).
    struct RestReading
    {
        qsizetype shown = 0;
        int linesBelow = 0;
    };
    static RestReading restReading(QStringView lines, QStringView rest);

    // The Markdown of the lines the paste leaves.
    const QString &lines() const { return m_lines; }

private:
    // The whole lines a paste at the selection touches, selected.
    static QTextCursor replacedLines(const QTextCursor &selection);
    // Whether the selection begins or ends on a line shown as it stands for its length (not code).
    static bool onLongLine(const QTextCursor &selection);
    // The lines a removal of the selection (or none) leaves, read again when a line shown as it stands is short.
    static std::optional<LongLinePaste> shortLine(const QTextCursor &selection);
    // The short lines from top down to the one holding place (a caret), read again together as the note reads them.
    static std::optional<LongLinePaste> shortLines(const QTextBlock &top, const QTextCursor &place);
    // Reads the lines of a table above and below the selection's lines with them, when the line left reads as a
    // table's line (read alone it would be a table of its own) or the line replaced was the table's (its other
    // lines would stay drawn as a table it no longer makes with them).
    void readWithTableAround(const QTextCursor &selection);
    // How many characters a line's rest (its Markdown after a place in it) shows once the line is read on its own.
    static qsizetype shownRestSize(const QString &line, QStringView rest);
    // Replaces the lines this reads again with their reading; the position after the pasted text (ending()).
    int readIn(QTextDocument *document, const NotesMarkdownReader::Context &context) const;

    QString m_lines;
    // The characters of the end line after the selection, which follow the pasted text.
    qsizetype m_rest = 0;
    // The document positions of the lines read again (replacedLines), and how many of them, below the end line,
    // are a table's read with it.
    int m_from = 0;
    int m_to = 0;
    int m_linesBelow = 0;
    // The place before the rest of the end line as LinePlace names it, where that line reads as a table's row (a
    // tab in it, beside a table): drawn as one, the place is its cell and its characters in the cell, which the
    // row's padding and bars around them do not count.
    std::optional<LinePlace> m_restInRow;
};
