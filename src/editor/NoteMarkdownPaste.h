#pragma once

#include "NotesMarkdownReader.h"
#include "PasteInParts.h"

#include <QChar>
#include <QString>
#include <QTextCursor>
#include <memory>
#include <optional>

// A paste of the note's own Markdown (what the editor's copy, cut or drag
// took): the lines it touches are read again, as the note reads its body,
// from the Markdown of the start line up to the selection, the pasted text
// and the end line's after it. A table or a fenced code block a touched
// line belongs to, or that stands right above or below, is read again
// whole, so that its rows stay one table. What was cut and is pasted back
// gives the lines it came from; a line is a task, a heading, a list item or
// a table row only where the line begins as one.
//
// Marks written on both sides of a cut close there (the start line's part
// ends "**mi**", the text goes on "**lk**"): where a part meets the pasted
// text, a character of no style stands between them while the lines are
// read, so that the two sets of marks stay apart, and is taken out after;
// the runs on both sides then meet, and the writer writes them as one.
class NoteMarkdownPaste
{
public:
    // The paste of markdown at the selection; of nothing: the selection's
    // removal, after which the lines it leaves read as the note will read them.
    // textFollows: a removal after which text is typed or pasted where it
    // leaves the caret (a selection typed over).
    static NoteMarkdownPaste of(const QTextCursor &selection, const QString &markdown, bool textFollows = false);

    // The whole lines the paste replaces, selected.
    QTextCursor replacedLines(QTextDocument *document) const;
    // Reads the lines in at the cursor, part after part (PasteInParts).
    PasteInParts::Step step(const NotesMarkdownReader::Context &context) const;
    // Takes the marks out and leaves the cursor after the pasted text.
    PasteInParts::Ending ending() const;

    // The lines of the document below a line that stood linesBelow lines above its last line before the paste, once
    // the paste is in: as many for a line below the lines the paste reads again; for one among them, below those it
    // joins or replaces, as many as the reader makes of the lines after it (code its fences turn text may gain a
    // table's separator lines, text they turn code loses them). None for a line the paste joins or replaces.
    std::optional<int> linesBelowOnceIn(int linesBelow) const;

    // Keeps a place in the end line's rest after the selection (where a drag drops what it took) through the
    // reading, as a cursor of the document keeps its place through an edit beside it: a mark stands there while the
    // lines are read, where a mark fits, and is taken out once they are in. Call before ending().
    void keepPlace(const QTextDocument *document, int position);
    // Where that place is once the paste is in, a cursor that goes on keeping it; none where no mark could stand
    // there.
    std::optional<QTextCursor> keptPlace() const;

    // The Markdown of the lines the paste leaves, marks included.
    const QString &lines() const { return m_lines; }
    // The same as the note will hold them: without the marks.
    QString storedLines() const { return unmarked(m_lines); }
    // A text of the lines (or of what they show) without the marks.
    QString unmarked(QString text) const;

    // Whether markdown is only table rows (and separators): pasted on a table's line, they go in as rows.
    static bool isWholeRows(const QString &markdown);
    // Text of another program made only of table rows (pipe rows, separators, lines holding tabs, "\r\n" or
    // "\n" between them), as the note's rows; none for other text.
    static std::optional<QString> rowsOf(const QString &text);
    // Whether text of another program holds a line, outside fenced code, that the note reads as a table's row or
    // as a picture, a file or a video: lines that the paste's own styling would show as the characters they are.
    static bool holdsRowsOrMedia(const QString &text);
    // Another program's text that holds a code fence, its line breaks normalised and a fence it leaves open at its
    // end closed: it goes in as the note reads it, code between its fences (read as marks of code spans, the
    // fences' backticks would be lost; left open, a fence would turn the note's lines below it into code). Nothing
    // for text without a fence.
    static std::optional<QString> fencedCodeOf(const QString &text);

private:
    // Where the caret goes on its line when no mark tells.
    struct Caret
    {
        bool atLineStart = true;
        qsizetype column = -1; // in a drawn row: its column, and the characters of its cell before it
        qsizetype inCell = 0;  // (neither at the line's start nor in a row: the line's end)
    };
    struct KeptPart;
    static NoteMarkdownPaste removalAcrossTable(const QTextCursor &selection, const QTextBlock &first,
                                                const QTextBlock &last, bool textFollows);
    static NoteMarkdownPaste rowsBesideRow(const QTextCursor &selection, const QString &markdown,
                                           const QTextBlock &first, const QTextBlock &last);
    static Caret endOf(const QString &line);
    static KeptPart keptOf(const QTextDocument *document, const QTextBlock &line, int position, bool before);
    // The lines read again, from first to last; the caret on the line caretLine of them.
    // aloneFrom: the first of lines written as the lines it replaces stand, one a line (-1: none).
    void setLines(const QStringList &lines, qsizetype caretLine, const Caret &caret, const QTextBlock &first,
                  const QTextBlock &last, qsizetype aloneFrom);
    // Counts the lines of the document below those the paste replaces.
    void countLinesBelow(const QTextDocument *document);
    // The steps of of(), once the text between the selection's two parts is known: where the caret goes by the
    // lines before it and the end line's rest, the marks where the parts meet, the caret before the rest as the
    // joined line reads, and the lines written.
    void placeCaret(const QString &linesBefore, const QString &rest);
    void setMarks(const QString &head, const QString &pasted, const QString &tail);
    void placeCaretInRestRead(const QString &meets, QStringView rest);
    void writeLines(const QString &before, const QString &pasted, const QString &markersKept, const QString &tail);

    QString m_lines;
    int m_from = 0;
    int m_to = 0;
    // The marks in m_lines, where they are: before and after the pasted text.
    QChar m_before;
    QChar m_after;
    bool m_marksBefore = false;
    bool m_marksAfter = false;
    // Where the end line's rest begins, in the document and in m_lines; the mark of a kept place in that rest, and
    // the place once read.
    int m_restFrom = 0;
    qsizetype m_restStart = 0;
    QChar m_kept;
    std::shared_ptr<QTextCursor> m_keptPlace;
    bool m_nothingPasted = false;
    // The end line's rest holds a task's pills that stood on it untitled: they stand so before the pasted words too.
    bool m_restPillsStandUntitled = false;
    // Where the caret goes when no mark stands there: the line of the read lines (from the first), at its start,
    // or before the characters of the end line after the selection.
    qsizetype m_caretLine = 0;
    bool m_caretAtLineStart = false;
    qsizetype m_caretColumn = -1; // in a drawn table row: the caret's column
    qsizetype m_caretInCell = 0;
    qsizetype m_rest = 0;
    // The characters of that rest as written: what a line shown as it stands (code, a long line) shows of it.
    qsizetype m_restWritten = 0;
    // The lines of m_lines from this one on stand for the lines they replace one by one, as written on their own
    // (-1: none do); the document's lines below the last line replaced.
    qsizetype m_aloneFrom = -1;
    int m_linesBelow = 0;
};
