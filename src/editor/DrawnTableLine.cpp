#include "DrawnTableLine.h"

#include "EditorAttributes.h"
#include "LineKinds.h"
#include "NoteBodyFormat.h"
#include "TextStandIns.h"

#include <QTextDocument>
#include <algorithm>

namespace {

// What the writer trims off a cell: the drawing's spaces, and objects, which it does not write.
bool isPadding(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::ObjectReplacementCharacter;
}

} // namespace

bool DrawnTableLine::isDrawn(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().hasProperty(EditorAttribute::TableId)
        && block.blockFormat().intProperty(EditorAttribute::TableRow) > 0;
}

bool DrawnTableLine::isHeader(const QTextBlock &block)
{
    return isDrawn(block)
        && block.blockFormat().intProperty(EditorAttribute::TableRow) == int(EditorAttribute::TableRowKind::Header);
}

std::optional<DrawnTableLine> DrawnTableLine::of(const QTextBlock &block)
{
    if (!isDrawn(block))
        return std::nullopt;
    DrawnTableLine line;
    line.m_block = block;
    line.m_separator =
        block.blockFormat().intProperty(EditorAttribute::TableRow) == int(EditorAttribute::TableRowKind::Separator);
    const int blockEnd = block.position() + block.length() - 1;
    Cell cell{block.position(), blockEnd, 0, 0};
    // The cells end at the bars the reader drew, not at a "│" typed into a cell.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().boolProperty(EditorAttribute::TableColumnBreak))
            continue;
        const QString text = fragment.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != LineKinds::ColumnBar)
                continue;
            cell.end = fragment.position() + int(i);
            line.m_cells.append(cell);
            cell.start = cell.end + 1;
        }
    }
    cell.end = blockEnd;
    line.m_cells.append(cell);
    const QString text = block.text();
    const int at = block.position();
    for (Cell &each : line.m_cells) {
        int from = each.start;
        int to = each.end;
        while (from < to && isPadding(text[from - at]))
            ++from;
        while (to > from && isPadding(text[to - 1 - at]))
            --to;
        if (from == to) // an empty cell: its text would go after the drawing's two spaces
            from = to = std::min(each.start + 2, each.end);
        each.textFrom = from;
        each.textTo = to;
    }
    return line;
}

int DrawnTableLine::textStart() const
{
    return m_separator ? m_block.position() : m_cells.first().textFrom;
}

int DrawnTableLine::textEnd() const
{
    return m_separator ? m_block.position() + m_block.length() - 1 : m_cells.last().textTo;
}

qsizetype DrawnTableLine::columnAt(int position) const
{
    for (qsizetype c = 0; c < m_cells.size(); ++c) {
        if (position <= m_cells[c].end)
            return c;
    }
    return m_cells.size() - 1;
}

int DrawnTableLine::snapped(int position) const
{
    if (m_separator)
        return position;
    const Cell &cell = m_cells[columnAt(position)];
    return std::clamp(position, cell.textFrom, cell.textTo);
}

bool DrawnTableLine::besideBar(int position) const
{
    if (m_separator)
        return false;
    const Cell &cell = m_cells[columnAt(position)];
    return position == cell.start || position == cell.end;
}

DrawnTableLine::Place DrawnTableLine::placeOf(int position) const
{
    const qsizetype column = columnAt(position);
    const Cell &cell = m_cells[column];
    return {column, std::clamp(position, cell.textFrom, cell.textTo) - cell.textFrom};
}

int DrawnTableLine::positionOf(const Place &place) const
{
    const Cell &cell = m_cells[std::clamp<qsizetype>(place.column, 0, m_cells.size() - 1)];
    return int(std::min<qsizetype>(cell.textFrom + place.inCell, cell.textTo));
}

bool DrawnTableLine::atCellStart(int position) const
{
    return !m_separator && position <= m_cells[columnAt(position)].textFrom;
}

bool DrawnTableLine::atCellEnd(int position) const
{
    return !m_separator && position >= m_cells[columnAt(position)].textTo;
}

std::optional<int> DrawnTableLine::previousCellEnd(int position) const
{
    const qsizetype column = columnAt(position);
    if (m_separator || column == 0)
        return std::nullopt;
    return m_cells[column - 1].textTo;
}

std::optional<int> DrawnTableLine::nextCellStart(int position) const
{
    const qsizetype column = columnAt(position);
    if (m_separator || column + 1 >= m_cells.size())
        return std::nullopt;
    return m_cells[column + 1].textFrom;
}

QStringList DrawnTableLine::cellsWithout(int from, int to) const
{
    QStringList cells;
    for (const Cell &cell : m_cells) {
        const int cutFrom = std::clamp(from, cell.textFrom, cell.textTo);
        const int cutTo = std::clamp(to, cell.textFrom, cell.textTo);
        const QString kept = TextStandIns::writtenBetween(m_block.document(), cell.textFrom, cutFrom)
            + TextStandIns::writtenBetween(m_block.document(), cutTo, cell.textTo);
        cells.append(NoteBodyFormat::trimSpacesAndTabs(kept).toString());
    }
    return cells;
}

bool DrawnTableLine::isCoveredBy(int from, int to) const
{
    return from <= textStart() && to >= textEnd();
}

bool DrawnTableLine::isEmpty() const
{
    return std::all_of(m_cells.cbegin(), m_cells.cend(), [](const Cell &cell) { return cell.textFrom == cell.textTo; });
}

QList<std::pair<int, int>> DrawnTableLine::cellTexts() const
{
    QList<std::pair<int, int>> texts;
    if (m_separator)
        return texts;
    for (const Cell &cell : m_cells)
        texts.append({cell.textFrom, cell.textTo});
    return texts;
}
