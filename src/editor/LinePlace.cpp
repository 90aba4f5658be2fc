#include "LinePlace.h"

#include "BodyLineMap.h"
#include "DrawnTableLine.h"
#include "EditorAttributes.h"
#include "EditorText.h"
#include "InlineMarkup.h"
#include "LineKinds.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NotesMarkdownWriter.h"
#include "SelectionMarkdown.h"
#include "ShownLine.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <atomic>
#include <limits>

namespace {

std::atomic<qint64> lookupCount = 0;

// The body line `lines` lines from the first, or from the last; the nearest there is.
QTextBlock lineAt(const QTextDocument *document, int lines, bool fromEnd)
{
    QTextBlock line = BodyLineMap::lineStart(fromEnd ? document->lastBlock() : document->firstBlock());
    for (int n = 0; n < lines; ++n) {
        const QTextBlock next = fromEnd ? BodyLineMap::lineStart(line.previous()) : BodyLineMap::lineEnd(line).next();
        if (!next.isValid())
            break;
        line = next;
    }
    return line;
}

int lastLineNumber(const QTextDocument *document)
{
    return BodyLineMap::lineNumber(document->lastBlock());
}

// The part of a line after a place, without the markers that end the line and the spaces before them: a task
// writes its markers after its title, where the text of a line joined to its end goes on before them, and a place
// among them is where they begin.
QString beforeEndingMarkers(const SelectionMarkdown::LineParts &parts)
{
    const QString line = parts.before + parts.after;
    const QList<std::pair<qsizetype, qsizetype>> markers = NoteBodyFormat::markerRangesOutsideCode(line);
    qsizetype end = line.size();
    for (auto marker = markers.crbegin(); marker != markers.crend(); ++marker) {
        if (!QStringView(line).sliced(marker->second, end - marker->second).trimmed().isEmpty())
            break;
        end = marker->first;
    }
    if (end == line.size())
        return parts.after;
    while (end > 0 && NoteBodyFormat::isTaskTitleEdge(line[end - 1]))
        --end;
    return parts.after.chopped(std::min(parts.after.size(), line.size() - end));
}

// The characters a part of a styled line's Markdown shows, its objects' Markdown counted: the marks of its styles
// are not counted, which a quote or a heading drops from the text joined to it, and a code span cut where its text
// begins or ends with a backtick writes a space inside. A line of code shows its Markdown as it stands.
qsizetype shownSize(const QString &part, bool code)
{
    return code ? part.size() : InlineMarkup::plainText(InlineMarkup::parse(part)).size();
}

// The marks ("## ") that begin a heading's Markdown line, or a line's that reads as a heading; 0 for any other line.
qsizetype headingMarks(const QTextBlock &block, const QString &line)
{
    std::optional<int> level = NotesMarkdownWriter::headingLevel(block);
    if (!level)
        level = LineKinds::headingLevel(line);
    if (!level)
        return 0;
    const QString mark = LineKinds::headingMark(*level);
    return line.startsWith(mark) ? mark.size() : 0;
}

// The places in part where a cell ends: its column bars (those not escaped), or its tabs in a line of tabs.
QList<qsizetype> cellEdges(QStringView part, QChar edge)
{
    QList<qsizetype> edges;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part[i] == u'\\' && edge == u'|')
            ++i;
        else if (part[i] == edge)
            edges.append(i);
    }
    return edges;
}

// Whether a cell's Markdown escapes a bar at i: the drawn cell shows the two as the one bar.
bool escapedBarAt(QStringView text, qsizetype i)
{
    return text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'|';
}

// The characters a cell shows of its Markdown text.
qsizetype shownInCell(QStringView text)
{
    qsizetype shown = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++shown) {
        if (escapedBarAt(text, i))
            ++i;
    }
    return shown;
}

// The Markdown characters of a cell's text that show its first (or last) `shown` characters.
qsizetype markdownInCell(QStringView text, qsizetype shown, bool fromEnd)
{
    qsizetype size = 0;
    for (; shown > 0 && size < text.size(); --shown) {
        const bool escape =
            fromEnd ? size + 1 < text.size() && escapedBarAt(text, text.size() - size - 2) : escapedBarAt(text, size);
        size += escape ? 2 : 1;
    }
    return size;
}

// The characters of a cell's text between its edge and the place: the part of the cell on that side of the
// place, without the spaces at the edge, which a drawn row pads anew, as the drawn cell shows them.
qsizetype inCellText(QStringView part, bool fromEnd)
{
    qsizetype start = 0;
    qsizetype size = part.size();
    if (fromEnd) {
        while (size > 0 && part[size - 1].isSpace())
            --size;
    } else {
        while (start < size && part[start].isSpace())
            ++start;
    }
    return shownInCell(part.sliced(start, size - start));
}

// A place in a line written as a table's row (between bars, or a line of tabs) that is not drawn as one: its cell
// counted from the side it is measured from, and its characters in that cell.
std::optional<LinePlace::RowCell> cellPlace(const SelectionMarkdown::LineParts &parts, bool fromEnd)
{
    const QString line = parts.before + parts.after;
    const bool barred = line.trimmed().startsWith(u'|') && line.trimmed().endsWith(u'|') && line.trimmed().size() > 1;
    if (!barred && !line.contains(u'\t'))
        return std::nullopt;
    const QStringView side = fromEnd ? QStringView(parts.after) : QStringView(parts.before);
    const QList<qsizetype> edges = cellEdges(side, barred ? QChar(u'|') : QChar(u'\t'));
    // The bar that closes (or opens) the row is no edge between cells.
    const qsizetype between = edges.size() - (barred && !edges.isEmpty() ? 1 : 0);
    if (edges.isEmpty())
        return LinePlace::RowCell{0, inCellText(side, fromEnd)};
    const QStringView cell = fromEnd ? side.first(edges.first()) : side.sliced(edges.last() + 1);
    return LinePlace::RowCell{between, inCellText(cell, fromEnd)};
}

// The parts of a line's Markdown around a place as the whole line writes them: the parts written apart close a style
// or a link at the place and open it again ("[eg](…)" and "[gs](…)" of a link "eggs"), marks that a drawn cell, which
// shows its Markdown as it stands, would not show there. Each part keeps what it shares with the whole line from
// its outer edge on. Of the whole line's characters between those shares, the ones the before part goes on with
// after its closing marks stay on its side: the cell's edge after "*cd*" of "| ab *cd* | *ef* |", which the whole line
// writes "| ab *cd | ef* |".
SelectionMarkdown::LineParts asWrittenWhole(const SelectionMarkdown::LineParts &parts, QStringView whole)
{
    qsizetype before = 0;
    while (before < parts.before.size() && before < whole.size() && parts.before[before] == whole[before])
        ++before;
    qsizetype after = 0;
    while (after < parts.after.size() && after < whole.size() - before
           && parts.after[parts.after.size() - 1 - after] == whole[whole.size() - 1 - after])
        ++after;
    const QStringView between = whole.sliced(before, whole.size() - before - after);
    qsizetype kept = 0;
    for (const QChar c : QStringView(parts.before).sliced(before)) {
        if (kept < between.size() && c == between[kept])
            ++kept;
    }
    return {whole.first(before + kept).toString(), whole.sliced(before + kept).toString()};
}

// The Markdown of a drawn row around a place in it. At the row's start (or end) the place stands between the bar
// that opens (or closes) the row with its padding and the first (or last) cell's text, not outside the bars.
SelectionMarkdown::LineParts aroundInRow(const QTextDocument *document, const DrawnTableLine &row, int position)
{
    position = row.snapped(position);
    if (position > row.textStart() && position < row.textEnd())
        return SelectionMarkdown::around(document, position);
    const QString line = NotesMarkdownWriter::markdownLine(row.block());
    qsizetype at = 0;
    if (position <= row.textStart()) {
        at = line.indexOf(u'|') + 1;
        while (at < line.size() && line[at] == u' ')
            ++at;
    } else {
        at = std::max<qsizetype>(0, line.lastIndexOf(u'|'));
        while (at > 0 && line[at - 1] == u' ')
            --at;
    }
    return {line.left(at), line.mid(at)};
}

// The place in a line written as a row between bars (shown as it stands) of a place named by its cell: the cell
// counted from the side it is measured from, and its text's characters on that side. None for a line of no bars.
std::optional<qsizetype> placeInWrittenRow(QStringView line, const LinePlace::RowCell &cell, bool fromEnd)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(u'|') || !trimmed.endsWith(u'|'))
        return std::nullopt;
    const QList<qsizetype> bars = cellEdges(line, u'|');
    if (bars.size() < 2)
        return std::nullopt;
    const qsizetype cells = bars.size() - 1;
    const qsizetype column = std::clamp(fromEnd ? cells - 1 - cell.edges : cell.edges, qsizetype(0), cells - 1);
    qsizetype textStart = bars[column] + 1;
    qsizetype textEnd = bars[column + 1];
    while (textStart < textEnd && line[textStart].isSpace())
        ++textStart;
    while (textEnd > textStart && line[textEnd - 1].isSpace())
        --textEnd;
    const qsizetype written = markdownInCell(line.sliced(textStart, textEnd - textStart), cell.inCell, fromEnd);
    return fromEnd ? textEnd - written : textStart + written;
}

} // namespace

LinePlace LinePlace::beforeChange(const QTextDocument *document, int position)
{
    return LinePlace(document, position, false, false);
}

LinePlace LinePlace::afterChange(const QTextDocument *document, int position)
{
    return LinePlace(document, position, true, true);
}

LinePlace LinePlace::belowRemoval(const QTextDocument *document, int position, int removedLines)
{
    LinePlace place(document, position, true, false);
    place.m_lines = std::max(0, place.m_lines - removedLines);
    return place;
}

LinePlace LinePlace::shifted(int lines) const
{
    LinePlace place = *this;
    place.m_lines = std::max(0, m_lines + lines);
    return place;
}

LinePlace LinePlace::onLine(int lines) const
{
    LinePlace place = *this;
    place.m_lines = std::max(0, lines);
    return place;
}

LinePlace LinePlace::inLineOfCells(qsizetype cells) const
{
    LinePlace place = *this;
    place.m_lineCells = cells;
    return place;
}

LinePlace::LinePlace(const QTextDocument *document, int position, bool fromEnd, bool linesFromEnd)
    : m_fromEnd(fromEnd), m_linesFromEnd(linesFromEnd)
{
    const QTextBlock block = document->findBlock(position);
    const int line = BodyLineMap::lineNumber(block);
    m_lines = m_linesFromEnd ? lastLineNumber(document) - line : line;
    const int start = BodyLineMap::lineStart(block).position();
    const int end = EditorText::lineTextEnd(BodyLineMap::lineEnd(block));
    m_asItStands = LongLineSlices::showsAsItStands(block);
    m_size = sizeAt(document, position, start, end, m_asItStands ? Measure::AsItStands : Measure::Markdown);
    if (!m_asItStands)
        m_shown = sizeAt(document, position, start, end, Measure::Shown);
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(block); !row) {
        const SelectionMarkdown::LineParts parts =
            SelectionMarkdown::around(document, position, SelectionMarkdown::CodeSpans::KeptWhole);
        // (A row of tabs is written with the separator line a table's header has under it.)
        const QString whole = NotesMarkdownWriter::markdown(BodyLineMap::lineStart(block), BodyLineMap::lineEnd(block))
                                  .section(u'\n', 0, 0);
        m_rowCell = cellPlace(asWrittenWhole(parts, whole), m_fromEnd);
    } else if (!row->isSeparator())
        m_drawnCell = cellPlace(aroundInRow(document, *row, position), m_fromEnd);
}

// The characters shown, the Markdown written, or the characters that Markdown shows between the line's start (or
// end) and position.
qsizetype LinePlace::sizeAt(const QTextDocument *document, int position, int lineStart, int lineEnd,
                            Measure measure) const
{
    if (measure == Measure::AsItStands)
        return (m_fromEnd ? BodyLineMap::ofRange(document, position, lineEnd)
                          : BodyLineMap::ofRange(document, lineStart, position))
            .text()
            .size();
    SelectionMarkdown::LineParts parts = SelectionMarkdown::around(document, position);
    // At a heading's start the line's Markdown after the place holds the heading's marks, which its text does not
    // show: the place before the heading's first character is as far from the end as that character's text. So is
    // a place among the marks of a line that reads as a heading (a "#" typed before its words), as far from the
    // start as that character.
    if (const qsizetype marks = headingMarks(document->findBlock(position), parts.before + parts.after);
        marks > 0 && parts.before.size() <= marks) {
        parts.after.remove(0, marks - parts.before.size());
        parts.before.clear();
    }
    // (Measured from the end, the markers a task writes after its title do not count, as in what it shows: a line
    // joined to a task is written before them.)
    if (measure == Measure::Markdown)
        return m_fromEnd ? beforeEndingMarkers(parts).size() : parts.before.size();
    const bool code = LineKinds::isCode(document->findBlock(position));
    return shownSize(m_fromEnd ? beforeEndingMarkers(parts) : parts.before, code);
}

int LinePlace::positionInRow(const DrawnTableLine &row, const RowCell &cell) const
{
    const qsizetype lastColumn = row.columnCount() - 1;
    const qsizetype lastCell = m_lineCells ? std::min(*m_lineCells - 1, lastColumn) : lastColumn;
    const qsizetype column = std::clamp(m_fromEnd ? lastCell - cell.edges : cell.edges, qsizetype(0), lastColumn);
    if (!m_fromEnd)
        return row.positionOf({column, cell.inCell});
    const int cellStart = row.positionOf({column, 0});
    const int cellEnd = row.positionOf({column, std::numeric_limits<int>::max()});
    return std::max(cellStart, cellEnd - int(std::min<qsizetype>(cell.inCell, cellEnd - cellStart)));
}

qint64 LinePlace::lookups()
{
    return lookupCount.load(std::memory_order_relaxed);
}

int LinePlace::position(const QTextDocument *document) const
{
    lookupCount.fetch_add(1, std::memory_order_relaxed);
    const QTextBlock line = lineAt(document, m_lines, m_linesFromEnd);
    // A line of tabs the change read again as a drawn row: its Markdown has bars and padding now. A drawn row that
    // stays one keeps the place's cell: its cells show their characters as they stand (a link's marks too), which
    // what a styled line's Markdown shows would count otherwise.
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(line); row && !row->isSeparator()) {
        if (m_rowCell)
            return positionInRow(*row, *m_rowCell);
        if (m_drawnCell)
            return positionInRow(*row, *m_drawnCell);
    }
    const int start = line.position();
    const int end = EditorText::lineTextEnd(BodyLineMap::lineEnd(line));
    // A line shown as it stands holds its Markdown's characters: a place named by one measure is found by the
    // other where the change read the line again otherwise (a long line left short by a cut is styled now).
    if (LongLineSlices::showsAsItStands(line)) {
        const BodyLineMap shown = BodyLineMap::ofRange(document, start, end);
        // A drawn row the change wrote as it stands (too long to draw now): the place keeps its cell.
        if (const std::optional<qsizetype> inRow =
                m_drawnCell ? placeInWrittenRow(shown.text(), *m_drawnCell, m_fromEnd) : std::nullopt)
            return shown.toDocument(*inRow);
        // A place measured from the end of a styled line left out the markers ending it (sizeAt): so does the line as
        // it stands, whose text holds them (a task the change turned into code), else the place lands among them.
        const qsizetype size =
            m_fromEnd && !m_asItStands ? beforeEndingMarkers({{}, shown.text()}).size() : shown.text().size();
        return shown.toDocument(m_fromEnd ? size - std::min(m_size, size) : std::min(m_size, size));
    }
    // The first position with as much of the line before it, or as little after it: the measure grows from the
    // line's start to its end (or the other way), and objects that write nothing (pills without a value) leave it
    // as it was, so the place goes before them. A place in a styled line is found by what its Markdown shows,
    // which the line joined to it keeps, whatever marks it writes now; one in a line shown as it stands, or at a
    // line's end, by the Markdown's characters.
    // A rule is written whole wherever a place stands in its drawing, and it is one object to the keys: a place
    // stands at its start or at its end, where a key typed lands beside it. A place with nothing after it is at its
    // end, one with something before it too (words that became the rule, a task's title of its characters).
    const bool rule = line == BodyLineMap::lineEnd(line) && ShownLine::of(line).kind() == ShownLine::Kind::Rule;
    if (rule && m_fromEnd && m_size == 0)
        return end;
    const bool byMarkdown = m_asItStands || (m_fromEnd && m_size == 0);
    const Measure measure = byMarkdown ? Measure::Markdown : Measure::Shown;
    const qsizetype aimed = byMarkdown ? m_size : m_shown;
    int low = start;
    int high = end;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const qsizetype size = sizeAt(document, middle, start, end, measure);
        if (m_fromEnd ? size <= aimed : size >= aimed)
            high = middle;
        else
            low = middle + 1;
    }
    return rule && low > start ? end : low;
}
