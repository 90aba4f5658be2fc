#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <optional>
#include <utility>

// A line of a table the reader drew: a row, whose cells stand between the
// column bars padded with spaces, or the separator line under the header.
// The padding and the bars are the drawing, not text: a cell's text is
// what stands between its bars without the spaces around it, as the writer
// writes it. Where a cell's text stands in the document, and what a row
// keeps when a stretch of it is taken out.
class DrawnTableLine
{
public:
    // A row's ends as the writer writes them: its first cell's text begins after RowOpening, its last cell's ends
    // before RowClosing.
    static constexpr QStringView RowOpening = u"| ";
    static constexpr QStringView RowClosing = u" |";

    // None for a block that is no line of a drawn table.
    static std::optional<DrawnTableLine> of(const QTextBlock &block);
    static bool isDrawn(const QTextBlock &block);
    // Whether block is the header row of a drawn table.
    static bool isHeader(const QTextBlock &block);

    bool isSeparator() const { return m_separator; }
    const QTextBlock &block() const { return m_block; }
    qsizetype columnCount() const { return m_cells.size(); }

    // Where the first cell's text begins and the last one's ends: a place
    // before or after them is at the row's start or end. A separator's are its block's.
    int textStart() const;
    int textEnd() const;
    // A place in a cell's padding (or on a bar) moved to the nearest end of
    // that cell's text; a separator's places stay.
    int snapped(int position) const;

    // Whether position stands against the drawing: right after a bar or at the row's start, right before a bar or
    // at its end. Text typed there would stand outside its cell's padding.
    bool besideBar(int position) const;

    // A place in a row as its column and the characters of that cell's text before it.
    struct Place
    {
        qsizetype column = 0;
        qsizetype inCell = 0;
    };
    Place placeOf(int position) const;
    // The document position of a place in the row (its cell's text end where the cell is shorter now).
    int positionOf(const Place &place) const;
    // Whether position is where a cell's text begins (or in the padding before it) and where it ends
    // (or in the padding after it): Backspace and Delete there would take the drawing, not text.
    bool atCellStart(int position) const;
    bool atCellEnd(int position) const;
    // From a place in a cell: where the text of the cell before it ends, and where the next one's begins.
    std::optional<int> previousCellEnd(int position) const;
    std::optional<int> nextCellStart(int position) const;

    // The cells' texts as the note writes them, with what stands in [from, to) taken out: the columns stay.
    QStringList cellsWithout(int from, int to) const;
    // Whether [from, to) holds the text of every cell.
    bool isCoveredBy(int from, int to) const;
    // Whether the row holds no text at all.
    bool isEmpty() const;
    // Where each cell's text stands, [from, to), column after column; none on a separator line.
    QList<std::pair<int, int>> cellTexts() const;

private:
    struct Cell
    {
        int start = 0;    // after the bar before it (the block's start for the first)
        int end = 0;      // at the bar after it (the text's end for the last)
        int textFrom = 0; // where its text begins, without the padding
        int textTo = 0;   // and ends
    };
    qsizetype columnAt(int position) const;

    QTextBlock m_block;
    bool m_separator = false;
    QList<Cell> m_cells;
};
