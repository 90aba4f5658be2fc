#pragma once

#include <QtGlobal>
#include <optional>

class DrawnTableLine;

class QTextDocument;

// A place in the document that must outlive a change of the lines around it
// which reads them again (a cut or a paste of the note's own Markdown puts
// the touched lines back in as new blocks, so a cursor inside them ends up
// at their edge). The place is named as the lines the change leaves alone
// name it: before the change, by its body line from the first and the
// Markdown of that line before it; after the change, by its body line from
// the last and the Markdown of that line after it. The change reads the
// line again from that very Markdown, so it leads back to the place even
// where the line reads otherwise now (it became a task and got pills, or
// lost its checkbox and shows its markers as text). What counts of that
// Markdown is the text it shows, its objects' markers included: a quote or
// a heading the line is joined to drops its marks, and the markers that end
// a line (a task it is joined to writes them after it) do not count. In a
// line shown as it stands the characters shown count, which are its
// Markdown's: the place is found again whether the change left the line so
// or styled it.
class LinePlace
{
public:
    // A place in a line written as a table's row (a line of tabs, or of bars) that is not drawn as one, which the
    // change may read again as a drawn row, or in a drawn row that the change may write as it stands (grown too
    // long to draw): the cell edges on the place's side of it (after it, where the place is measured from the end)
    // and the characters of its cell's text on that side, as a drawn cell shows them (an escaped bar as one).
    struct RowCell
    {
        qsizetype edges = 0;
        qsizetype inCell = 0;
    };

    // A place at position, which lies before the change or after it.
    static LinePlace beforeChange(const QTextDocument *document, int position);
    static LinePlace afterChange(const QTextDocument *document, int position);
    // A place after a removal of removedLines line breaks which reads the lines after the place again too (it
    // opened or closed code that ran on to the note's end, so a row of tabs there may gain its separator): its
    // body line counted from the first, less the lines taken, and its Markdown from the line's end.
    static LinePlace belowRemoval(const QTextDocument *document, int position, int removedLines);

    // The same place counted lines further from the line it counts from (fewer where lines is negative).
    LinePlace shifted(int lines) const;
    // The same place on the line `lines` lines from the one it counts from (the first, or the last).
    LinePlace onLine(int lines) const;
    // The same place in a line that holds `cells` cells once the change is in (a line of tabs): a drawn row of more
    // columns pads the line's cells with empty ones at its end, which a cell counted from the end would land in.
    LinePlace inLineOfCells(qsizetype cells) const;
    // The body lines between the line it counts from and the place's.
    int lines() const { return m_lines; }

    // The document position of the place once the change is in, within its line.
    int position(const QTextDocument *document) const;
    // How many places position() has looked for in their lines so far in this process (for tests: how many lines
    // a search through the lines near a place looks at).
    static qint64 lookups();

private:
    // The place in a drawn row such a line became, or a drawn row stayed: its cell by its edges, and its characters
    // in that cell's text.
    int positionInRow(const DrawnTableLine &row, const RowCell &cell) const;

    LinePlace(const QTextDocument *document, int position, bool fromEnd, bool linesFromEnd);

    // The characters of a line shown as it stands, its Markdown's characters, or the characters that Markdown
    // shows (a styled line's, its marks not counted).
    enum class Measure { AsItStands, Markdown, Shown };
    qsizetype sizeAt(const QTextDocument *document, int position, int lineStart, int lineEnd, Measure measure) const;

    bool m_fromEnd = false;           // measured from the line's end
    bool m_linesFromEnd = false;      // counted from the document's last line
    bool m_asItStands = false;        // measured in a line shown as it stands
    int m_lines = 0;                  // body lines from the first (or the last) to the place's
    qsizetype m_size = 0;             // what stands between the line's start (or end) and the place
    qsizetype m_shown = 0;            // what that Markdown shows, in a styled line
    std::optional<RowCell> m_rowCell; // in a line written as a row, not drawn as one
    // In a drawn row, counted in the row's Markdown.
    std::optional<RowCell> m_drawnCell;
    std::optional<qsizetype> m_lineCells; // the cells of the place's line once changed, where known
};
