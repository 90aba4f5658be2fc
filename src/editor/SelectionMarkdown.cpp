#include "SelectionMarkdown.h"

#include "BodyLineMap.h"
#include "DrawnTableLine.h"
#include "EditorAttributes.h"
#include "EditorFormats.h"
#include "EditorText.h"
#include "FenceStates.h"
#include "LineKinds.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NotesMarkdownWriter.h"
#include "ShownLine.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "TextStandIns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <bitset>
#include <optional>

namespace SelectionMarkdown {

namespace {

constexpr char16_t privateUseFirst = 0xE000;
constexpr char16_t privateUseLast = 0xF8FF;

// A private-use character that text does not hold.
std::optional<QChar> markFor(QStringView text)
{
    std::bitset<privateUseLast - privateUseFirst + 1> held;
    for (const QChar c : text) {
        if (c.unicode() >= privateUseFirst && c.unicode() <= privateUseLast)
            held.set(c.unicode() - privateUseFirst);
    }
    for (size_t i = 0; i < held.size(); ++i) {
        if (!held.test(i))
            return QChar(char16_t(privateUseFirst + i));
    }
    return std::nullopt;
}

// One body line (its blocks from first to last, pieces of a long line
// included) written on its own, with a character of no style at each of
// the document positions cuts (in order). Empty when no character is free.
struct MarkedLine
{
    QString written;
    QChar mark;
};

qsizetype fenceOpenAbove(const QTextBlock &line);

// A place on a line with a task's pills after the last of its words: only white space (the spaces drawn before and
// between the pills) and pills follow it. The note writes the pills as markers after the title, whatever stands
// between them on the screen, so the line's Markdown there is the title and the markers of the pills before the
// place, then those of the pills after it, which the written line ends with. Those markers (" @p(high)
// @due(2026-06-10)", empty after the last valued pill); none for a place before a word, or on a line without pills.
std::optional<QString> markersOfPillsAfter(const QTextBlock &line, int position)
{
    const QTextDocument *document = line.document();
    const int end = EditorText::lineTextEnd(line);
    if (position <= line.position() || position > end)
        return std::nullopt;
    const auto isPill = [](const QTextCharFormat &format) {
        return format.objectType() == EditorAttribute::PriorityPillObject
            || format.objectType() == EditorAttribute::DatePillObject;
    };
    QString priority = QStringLiteral("none");
    std::optional<QString> dueDate;
    for (int at = position; at < end; ++at) {
        const QChar c = document->characterAt(at);
        if (c != EditorText::ObjectCharacter) {
            // A link's space is the title's text (a link whose text is a space), written as the link it is.
            if (!c.isSpace() || !EditorText::charFormatAt(document, at).anchorHref().isEmpty())
                return std::nullopt;
            continue;
        }
        const QTextCharFormat format = EditorText::charFormatAt(document, at);
        if (!isPill(format))
            return std::nullopt;
        if (format.objectType() == EditorAttribute::PriorityPillObject)
            priority = TaskPriorityPillAttachment::priority(format);
        else
            dueDate = TaskDatePillAttachment::dateString(format);
    }
    bool pills = false;
    EditorText::forEachObject(line, [&](int, const QTextCharFormat &format) { pills = pills || isPill(format); });
    if (!pills || !NotesMarkdownWriter::lineHasCheckbox(line))
        return std::nullopt;
    return NoteBodyFormat::taskLine(false, QString(), priority, dueDate).sliced(6);
}

// The look of a code span that position stands inside, between two of its characters; none elsewhere.
std::optional<QTextCharFormat> codeSpanAround(const QTextDocument *document, int position)
{
    const auto isCode = [](const QTextCharFormat &format) {
        return format.objectType() == QTextFormat::NoObject && EditorFormats::isCode(format);
    };
    const QTextBlock block = document->findBlock(position);
    if (position <= block.position() || position >= EditorText::lineTextEnd(block))
        return std::nullopt;
    const QTextCharFormat before = EditorText::charFormatAt(document, position - 1);
    const QTextCharFormat after = EditorText::charFormatAt(document, position);
    if (!isCode(before) || !isCode(after)
        || before.intProperty(EditorAttribute::CodeTicks) != after.intProperty(EditorAttribute::CodeTicks))
        return std::nullopt;
    return before;
}

// markInCode: a mark inside a code span takes the span's look, so that the span is written whole around it, as the
// line stands, rather than closed before the mark and opened again after it.
std::optional<MarkedLine> writtenWithMarks(const QTextBlock &first, const QTextBlock &last, QList<int> cuts,
                                           bool markInCode = false)
{
    // A place among a task's pills is marked in the written line, before the markers of the pills after it.
    QList<QString> amongPills;
    if (first == last) {
        for (auto cut = cuts.begin(); cut != cuts.end();) {
            if (const std::optional<QString> markers = markersOfPillsAfter(first, *cut)) {
                amongPills.append(*markers);
                cut = cuts.erase(cut);
            } else {
                ++cut;
            }
        }
    }
    QTextDocument scratch;
    QTextCursor out(&scratch);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block == first) {
            out.setBlockFormat(block.blockFormat());
            out.setBlockCharFormat(block.charFormat());
        } else {
            out.insertBlock(block.blockFormat(), block.charFormat());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out.insertText(it.fragment().text(), it.fragment().charFormat());
        if (block == last)
            break;
    }
    const std::optional<QChar> mark = markFor(scratch.toRawText());
    if (!mark)
        return std::nullopt;
    // From the last cut back, so that the earlier positions stay where they are.
    for (auto cut = cuts.crbegin(); cut != cuts.crend(); ++cut) {
        out.setPosition(*cut - first.position());
        const std::optional<QTextCharFormat> code = markInCode ? codeSpanAround(first.document(), *cut) : std::nullopt;
        out.insertText(QString(*mark), code.value_or(QTextCharFormat()));
    }
    // The line alone: a table's row is not written as a table of its own, with a separator under it. A line of
    // code is written as code, inside the fence above it (a line of tabs there is no table's row).
    QString written = NotesMarkdownWriter::markdownLines(scratch.begin(), scratch.lastBlock(), fenceOpenAbove(first));
    // (Markers the line does not end with, pills out of their order: no mark, the line is written whole.)
    for (const QString &markers : std::as_const(amongPills)) {
        if (written.endsWith(markers))
            written.insert(written.size() - markers.size(), *mark);
    }
    return MarkedLine{written, *mark};
}

// Where a selection's edge stands in its body line.
enum class Edge { LineStart, Inside, LineEnd };

Edge edgeIn(const QTextBlock &lineFirst, const QTextBlock &lineLast, int position)
{
    // A drawn row begins with its first cell's text and ends with its last one's: the rest is drawing.
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(lineFirst); row && !row->isSeparator()) {
        if (position <= row->textStart())
            return Edge::LineStart;
        return position >= row->textEnd() ? Edge::LineEnd : Edge::Inside;
    }
    if (position <= lineFirst.position())
        return Edge::LineStart;
    if (position >= EditorText::lineTextEnd(lineLast))
        return Edge::LineEnd;
    return Edge::Inside;
}

// A place in a drawn row's padding as the nearest end of its cell's text, one inside a bullet's or a quote's mark as
// the item's text start: the padding and the mark are drawing, not text.
int snapped(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(block))
        return row->snapped(position);
    const int mark = ShownLine::of(block).markLength();
    const int at = position - block.position();
    return at > 0 && at < mark ? block.position() + mark : position;
}

// A selection's start on a drawn table's separator line, or at the end of the header above it, as the start
// of the line below (the end of the separator where none follows): a separator is the drawing under its
// header, taken with the header or not at all.
int withoutLoneSeparator(const QTextDocument *document, int start)
{
    QTextBlock block = document->findBlock(start);
    std::optional<DrawnTableLine> line = DrawnTableLine::of(block);
    if (line && !line->isSeparator() && start >= line->textEnd() && DrawnTableLine::isHeader(block)) {
        block = block.next();
        line = DrawnTableLine::of(block);
    }
    if (!line || !line->isSeparator())
        return start;
    return block.next().isValid() ? block.next().position() : block.position() + block.length() - 1;
}

// A drawn row's part as the writer cut it inside a cell ("an | tea |", "| ops | te") as a row of the cells it
// holds: the bars the cut left out put back.
QString asRow(QStringView part)
{
    QString row = part.toString();
    const QStringView trimmed = NoteBodyFormat::trimSpacesAndTabs(part);
    if (!trimmed.startsWith(u'|'))
        row.prepend(QStringLiteral("| "));
    if (!trimmed.endsWith(u'|') || trimmed.endsWith(QStringLiteral("\\|")) || trimmed.size() < 2)
        row.append(QStringLiteral(" |"));
    return NoteBodyFormat::isPipeRow(row) ? NoteBodyFormat::tableRow(NoteBodyFormat::tableCells(row)) : part.toString();
}

// Whether a selection from start to end takes more than one row of the drawn table that block is a line of:
// the rows of a table taken together keep its columns, a row taken in part with empty cells where it was not
// selected, so that they stay one table of those columns wherever they go.
bool takesRowsOfOneTable(const QTextBlock &block, int start, int end)
{
    const auto taken = [start, end](const QTextBlock &line) {
        const std::optional<DrawnTableLine> row = DrawnTableLine::of(line);
        if (!row || row->isSeparator())
            return false;
        const bool overlaps = row->textStart() < end && row->textEnd() > start;
        // An empty row of one cell has no text to overlap: it is taken where the selection goes over it.
        if (row->isEmpty() && !overlaps)
            return (start <= row->textStart() && end > row->textEnd())
                || (start < row->textStart() && end >= row->textEnd());
        return overlaps;
    };
    int rows = 0;
    for (QTextBlock line = block; DrawnTableLine::isDrawn(line); line = line.previous())
        rows += taken(line) ? 1 : 0;
    for (QTextBlock line = block.next(); DrawnTableLine::isDrawn(line); line = line.next())
        rows += taken(line) ? 1 : 0;
    return rows > 1;
}

// What follows a selection's start inside a drawn row: the rest of the row as a row of the cells it holds
// (the writer's form, whatever white space stood before the first bar), and a separator below it as the
// separator of those cells, so that a header's part taken with its separator stays a table of its width.
// With more rows of its table taken, the rest goes in the table's columns, empty cells before it.
QString rowRest(const QString &markdown, qsizetype columns)
{
    QStringList lines = markdown.split(u'\n');
    lines.first() = asRow(lines.constFirst());
    if (!NoteBodyFormat::isPipeRow(lines.constFirst()))
        return markdown;
    QStringList cells = NoteBodyFormat::tableCells(lines.constFirst());
    QStringList rest = lines.mid(1);
    if (cells.size() < columns) {
        cells = QStringList(columns - cells.size()) + cells;
    } else if (!rest.isEmpty() && NoteBodyFormat::isTableSeparatorRow(rest.constFirst())) {
        const QList<NoteBodyFormat::Alignment> alignments = NoteBodyFormat::tableAlignments(rest.constFirst());
        rest.first() = NoteBodyFormat::tableSeparator(cells.size(), alignments.mid(alignments.size() - cells.size()));
    }
    rest.prepend(NoteBodyFormat::tableRow(cells));
    return rest.join(u'\n');
}

// What precedes a selection's end inside a drawn row: the row up to there as a row of the cells it holds,
// in the table's columns (empty cells after it) where more rows of its table are taken.
QString rowStart(const QString &markdown, qsizetype columns)
{
    const qsizetype lastStart = markdown.lastIndexOf(u'\n') + 1;
    const QString row = asRow(QStringView(markdown).sliced(lastStart));
    if (!NoteBodyFormat::isPipeRow(row))
        return markdown;
    QStringList cells = NoteBodyFormat::tableCells(row);
    if (cells.size() < columns)
        cells += QStringList(columns - cells.size());
    return markdown.left(lastStart) + NoteBodyFormat::tableRow(cells);
}

// The part of a styled line from its start to a position inside it, or
// from such a position to its end: the line written with a mark there, cut
// at the mark. The whole line when the mark did not come through.
QString styledPart(const QTextBlock &first, const QTextBlock &last, int position, bool before)
{
    const std::optional<MarkedLine> line = writtenWithMarks(first, last, {position});
    if (!line)
        return NotesMarkdownWriter::markdown(first, last);
    const qsizetype at = line->written.indexOf(line->mark);
    if (at < 0)
        return line->written;
    return before ? line->written.left(at) : line->written.mid(at + 1);
}

// A selection inside one line.
QString withinLine(const QTextCursor &selection, int start, int end, const QTextBlock &first, const QTextBlock &last,
                   Edge head, Edge tail)
{
    if (LongLineSlices::showsAsItStands(selection.block()))
        return TextStandIns::writtenBetween(selection.document(), start, end);
    QList<int> cuts;
    if (head == Edge::Inside)
        cuts << start;
    if (tail == Edge::Inside)
        cuts << end;
    // The line alone: a table's row is not written as a table of its own, with a separator under it.
    const auto whole = [&] {
        return first == last ? NotesMarkdownWriter::markdownLine(first) : NotesMarkdownWriter::markdown(first, last);
    };
    if (cuts.isEmpty())
        return whole();
    const std::optional<MarkedLine> line = writtenWithMarks(first, last, cuts);
    if (!line || line->written.count(line->mark) != cuts.size())
        return whole();
    const qsizetype from = head == Edge::Inside ? line->written.indexOf(line->mark) + 1 : 0;
    const qsizetype to = tail == Edge::Inside ? line->written.lastIndexOf(line->mark) : line->written.size();
    return line->written.mid(from, std::max<qsizetype>(0, to - from)).remove(line->mark);
}

} // namespace

LineParts around(const QTextDocument *document, int position, CodeSpans codeSpans)
{
    position = snapped(document, position);
    const QTextBlock block = document->findBlock(position);
    const QTextBlock first = BodyLineMap::lineStart(block);
    const QTextBlock last = BodyLineMap::lineEnd(block);
    // The line alone: a table's row is not written as a table of its own, with a separator under it.
    const auto whole = [&] {
        return first == last ? NotesMarkdownWriter::markdownLine(first) : NotesMarkdownWriter::markdown(first, last);
    };
    const Edge edge = edgeIn(first, last, position);
    // A line of tabs not drawn as a row is written as one, between bars, once a place inside it is marked: a place
    // at its edge is inside its first or last cell too, not outside the bars, so that the parts grow with the place.
    const bool rowOfTabs = edge != Edge::Inside && first == last && first.text().contains(u'\t')
        && !DrawnTableLine::isDrawn(first)
        && NoteBodyFormat::isPipeRow(NotesMarkdownWriter::markdown(first, last).section(u'\n', 0, 0));
    if (edge == Edge::LineStart && !rowOfTabs)
        return {QString(), whole()};
    if (edge == Edge::LineEnd && !rowOfTabs)
        return {whole(), QString()};
    // A numbered item's number is written as it stands: a place among its characters parts them, where a mark
    // between them would write the line as text (a line of tabs between bars, where its code holds a tab).
    if (const ShownLine shown = ShownLine::of(first); first == last && shown.kind() == ShownLine::Kind::Numbered) {
        const int at = position - first.position();
        const QString written = whole();
        if (at < shown.prefixLength() && written.startsWith(first.text().first(shown.prefixLength())))
            return {written.first(at), written.sliced(at)};
    }
    const std::optional<MarkedLine> line = writtenWithMarks(first, last, {position}, codeSpans == CodeSpans::KeptWhole);
    const QString written = line ? line->written.section(u'\n', 0, 0) : QString();
    const qsizetype at = line ? written.indexOf(line->mark) : -1;
    if (at < 0)
        return {whole(), QString()};
    return {written.left(at), written.mid(at + 1)};
}

namespace {

// Whether a line can be cut at position: not a line written whole whatever it holds (the mark does not come
// through). A drawn table row is cut cell by cell: its bars stay.
bool cutsAt(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const QTextBlock first = BodyLineMap::lineStart(block);
    const QTextBlock last = BodyLineMap::lineEnd(block);
    if (edgeIn(first, last, position) != Edge::Inside || first != last)
        return true;
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(first))
        return !row->isSeparator();
    const std::optional<MarkedLine> line = writtenWithMarks(first, last, {position});
    return line && line->written.contains(line->mark);
}

} // namespace

namespace {

// A line of a fenced code block: the line that opens its block, the backticks that close it, and whether the
// line itself opens or closes it.
struct CodeLine
{
    QString opening;
    qsizetype ticks = 0;
    bool opens = false;
    bool closes = false;
};

std::optional<CodeLine> codeLineOf(const QTextBlock &block)
{
    if (!LineKinds::isCode(block) || LongLineSlices::continuesLine(block))
        return std::nullopt;
    QTextBlock first = block;
    while (LineKinds::isCode(first.previous()))
        first = first.previous();
    CodeLine line;
    qsizetype open = 0;
    for (QTextBlock at = first; at.isValid(); at = BodyLineMap::lineEnd(at).next()) {
        const QString text =
            BodyLineMap::ofRange(at.document(), at.position(), EditorText::lineTextEnd(BodyLineMap::lineEnd(at)))
                .text();
        const qsizetype before = std::exchange(open, NoteBodyFormat::fenceAfter(open, text));
        if (before == 0 && open > 0) // as the note stores it: a stand-in given back
            line.opening = TextStandIns::writtenBetween(at.document(), at.position(),
                                                        EditorText::lineTextEnd(BodyLineMap::lineEnd(at)));
        if (at == block) {
            line.ticks = before > 0 ? before : open;
            line.opens = before == 0;
            line.closes = before > 0 && open == 0;
            return line.ticks > 0 ? std::optional(line) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The backticks of the fence a line of code stands inside (0: none, or the line opens its code).
qsizetype fenceOpenAbove(const QTextBlock &line)
{
    const std::optional<CodeLine> code = codeLineOf(line);
    return code && !code->opens ? code->ticks : 0;
}

// The Markdown of lines the selection takes whole or in part, cut where it begins and ends.
QString linesOf(const QTextCursor &selection);

} // namespace

QTextCursor cuttable(const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return selection;
    const QTextDocument *document = selection.document();
    int start = selection.selectionStart();
    int end = selection.selectionEnd();
    if (!cutsAt(document, start))
        start = document->findBlock(start).position();
    if (!cutsAt(document, end))
        end = EditorText::lineTextEnd(document->findBlock(end));
    // A selection that begins or ends among the backticks of a code block's fence, going past it, takes the fence
    // whole, as a copy does: a part of it opens or closes nothing, and the code taken with it would go as other lines.
    const QTextBlock first = document->findBlock(start);
    const QTextBlock last = document->findBlock(end);
    if (BodyLineMap::lineStart(first) != BodyLineMap::lineStart(last)) {
        const auto amongTicks = [](const QTextBlock &block, int position) {
            const QString text = block.text();
            qsizetype ticks = 0;
            while (ticks < text.size() && text[ticks] == u'`')
                ++ticks;
            return position > block.position() && position < block.position() + ticks;
        };
        if (const std::optional<CodeLine> head = codeLineOf(first); head && head->opens && amongTicks(first, start))
            start = first.position();
        if (const std::optional<CodeLine> tail = codeLineOf(last); tail && tail->closes && amongTicks(last, end))
            end = EditorText::lineTextEnd(last);
        // A fence joins no line: a selection from inside a line to a fence's start leaves the line break before
        // the fence, one from a fence's end to inside a line the line break after it.
        const auto isFence = [](const QTextBlock &block) {
            const std::optional<CodeLine> code = codeLineOf(block);
            return code && (code->opens || code->closes);
        };
        if (end == last.position() && isFence(last) && start > BodyLineMap::lineStart(first).position())
            end = std::max(start, EditorText::lineTextEnd(last.previous()));
        if (start == EditorText::lineTextEnd(first) && isFence(first)
            && end < EditorText::lineTextEnd(BodyLineMap::lineEnd(last)) && end > last.position())
            start = std::min(end, first.next().position());
    }
    QTextCursor grown = selection;
    grown.setPosition(start);
    grown.setPosition(end, QTextCursor::KeepAnchor);
    return grown;
}

QString fencesKeptByCut(const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return {};
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QStringList fences;
    // Begun inside a block, after its opening fence: its closing fence, when the cut takes it.
    const QTextBlock startLine = BodyLineMap::lineStart(document->findBlock(start));
    if (const std::optional<CodeLine> code = codeLineOf(startLine);
        code && !(code->opens && start < EditorText::lineTextEnd(startLine))) {
        for (QTextBlock at = code->opens ? startLine.next() : startLine; LineKinds::isCode(at); at = at.next()) {
            if (!NoteBodyFormat::closesFence(at.text(), code->ticks))
                continue;
            if (start <= at.position() && end > at.position())
                fences.append(at.text());
            break;
        }
    }
    // Ended inside a block, before its closing fence: its opening fence, when the cut takes it. Begun or ended inside
    // the opening fence's own line, after its start or before its end, the cut leaves the rest of that line where it
    // stands: what goes back is the part of the fence the cut took, joined to that rest (the whole fence again
    // beside it would hold that rest twice).
    const QTextBlock endLine = BodyLineMap::lineStart(document->findBlock(end));
    bool joinsStart = false;
    bool joinsEnd = false;
    if (const std::optional<CodeLine> code = codeLineOf(endLine); code && !(code->closes && end > endLine.position())) {
        QTextBlock opening = endLine;
        while (!code->opens && opening.previous().isValid() && FenceStates::openBefore(opening) > 0)
            opening = opening.previous();
        const int openingEnd = EditorText::lineTextEnd(opening);
        if (start < openingEnd && end > opening.position()) {
            joinsStart = start > opening.position();
            joinsEnd = opening == endLine && end < openingEnd;
            const qsizetype from = std::max(0, start - opening.position());
            const qsizetype to = (joinsEnd ? end : openingEnd) - opening.position();
            fences.append(code->opening.mid(from, to - from));
        }
    }
    if (fences.isEmpty())
        return {};
    // Each on a line of its own between the parts of the lines the cut joins.
    const QTextBlock startBlock = document->findBlock(start);
    const QTextBlock endBlock = document->findBlock(end);
    QString kept = fences.join(u'\n');
    if (start > startBlock.position() && !joinsStart)
        kept.prepend(u'\n');
    if (end < EditorText::lineTextEnd(endBlock) && !joinsEnd)
        kept.append(u'\n');
    return kept;
}

bool isRuleOrFence(const QTextBlock &block)
{
    if (!block.isValid() || BodyLineMap::lineStart(block) != BodyLineMap::lineEnd(block))
        return false;
    if (!LineKinds::isCode(block))
        return NoteBodyFormat::lineKind(NotesMarkdownWriter::markdownLine(block)) == NoteBodyFormat::LineKind::Rule;
    QTextBlock first = block;
    while (LineKinds::isCode(first.previous()))
        first = first.previous();
    qsizetype open = 0;
    for (QTextBlock at = first; at.isValid() && LineKinds::isCode(at); at = BodyLineMap::lineEnd(at).next()) {
        const qsizetype before =
            std::exchange(open, NoteBodyFormat::fenceAfter(open, NotesMarkdownWriter::markdownLine(at)));
        if (at == block)
            return (before == 0) != (open == 0);
    }
    return false;
}

QString markersTakenWith(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const QTextBlock first = document->findBlock(selection.selectionStart());
    const QTextBlock last = document->findBlock(selection.selectionEnd());
    if (first == last || selection.selectionEnd() <= last.position() + ShownLine::of(last).prefixLength()
        || !NotesMarkdownWriter::lineHasCheckbox(first) || !NotesMarkdownWriter::lineHasCheckbox(last))
        return {};
    bool keepsPriority = false;
    bool keepsDate = false;
    EditorText::forEachObject(first, [&](int position, const QTextCharFormat &format) {
        if (position >= selection.selectionStart())
            return;
        if (format.objectType() == EditorAttribute::PriorityPillObject)
            keepsPriority = keepsPriority || TaskPriorityPillAttachment::priority(format) != u"none";
        else if (format.objectType() == EditorAttribute::DatePillObject)
            keepsDate = keepsDate || TaskDatePillAttachment::dateString(format).has_value();
    });
    int firstPill = EditorText::lineTextEnd(last);
    EditorText::forEachObject(last, [&](int position, const QTextCharFormat &) {
        if (position > last.position())
            firstPill = std::min(firstPill, position);
    });
    if (selection.selectionEnd() > firstPill)
        return {};
    const QString line = NotesMarkdownWriter::markdownLine(last);
    QString markers;
    for (const auto &[from, to] : NoteBodyFormat::markerRangesOutsideCode(line)) {
        const QString marker = line.sliced(from, to - from);
        if (marker.startsWith(u"@p(") ? keepsPriority : keepsDate)
            markers += u' ' + marker;
    }
    return markers;
}

namespace {

// Begun inside a line of text, the selection's first line is the rest of that line: where the rest would open a fence
// on a line of its own (the "```" after "ops1"), turning what follows it into code, its first backtick is escaped, so
// that wherever it is pasted it reads back as the text it was.
void keepFirstLineText(const QTextCursor &selection, QString &markdown)
{
    const QTextBlock startBlock = selection.document()->findBlock(selection.selectionStart());
    const QTextBlock line = BodyLineMap::lineStart(startBlock);
    if (selection.selectionStart() <= line.position() || LineKinds::isCode(startBlock) || codeLineOf(line))
        return;
    const qsizetype firstBreak = markdown.indexOf(u'\n');
    const QString first = markdown.first(firstBreak < 0 ? markdown.size() : firstBreak);
    if (NoteBodyFormat::fenceOpening(first) == 0)
        return;
    if (const std::optional<QString> escaped = NotesMarkdownWriter::withLineMarkEscaped(first))
        markdown.replace(0, first.size(), *escaped);
}

} // namespace

// Code lines taken without the fence around them go with fences of their block's own: outside their block they
// would read as other lines (a tab makes a table's row, "- [ ] " a task), and pasted anywhere they stay code.
QString of(const QTextCursor &selection)
{
    QString markdown = linesOf(selection);
    if (markdown.isEmpty())
        return markdown;
    keepFirstLineText(selection, markdown);
    markdown += markersTakenWith(selection);
    const QTextDocument *document = selection.document();
    const QTextBlock startBlock = document->findBlock(selection.selectionStart());
    // A selection that ends where a line begins takes none of it: its last line is the one before.
    QTextBlock endBlock = document->findBlock(selection.selectionEnd());
    const bool endsAtLineStart =
        selection.selectionEnd() == endBlock.position() && endBlock != startBlock && markdown.endsWith(u'\n');
    if (endsAtLineStart)
        endBlock = endBlock.previous();
    if (const std::optional<CodeLine> head = codeLineOf(BodyLineMap::lineStart(startBlock))) {
        // Begun at the end of the opening fence, the selection takes none of its characters: the code below it
        // goes with the fence all the same.
        const bool afterOpening = head->opens && markdown.startsWith(u'\n')
            && selection.selectionStart() >= EditorText::lineTextEnd(BodyLineMap::lineEnd(startBlock));
        if (afterOpening)
            markdown.prepend(head->opening);
        else if (!head->opens && !head->closes)
            markdown.prepend(head->opening + u'\n');
    }
    if (const std::optional<CodeLine> tail = codeLineOf(BodyLineMap::lineStart(endBlock));
        tail && !tail->closes && !tail->opens) {
        const QString closing = u'\n' + QString(tail->ticks, u'`');
        if (endsAtLineStart)
            markdown.insert(markdown.size() - 1, closing);
        else
            markdown += closing;
    }
    return markdown;
}

namespace {

// Whether a line of its own reads as a construct whose text keeps no emphasis: a heading or a quote.
bool keepsNoEmphasis(QStringView line)
{
    using NoteBodyFormat::LineKind;
    const LineKind kind = NoteBodyFormat::lineKind(line);
    return kind == LineKind::Heading1 || kind == LineKind::Heading2 || kind == LineKind::Heading3
        || kind == LineKind::Quote;
}

} // namespace

namespace {

// Ended on an opening fence, a copy closes it: pasted, the fence alone would open code over the lines below it.
QString withOpeningFenceClosed(const QTextCursor &selection, QString markdown)
{
    const QTextBlock endLine = BodyLineMap::lineStart(selection.document()->findBlock(selection.selectionEnd()));
    const std::optional<CodeLine> tail = codeLineOf(endLine);
    if (tail && tail->opens
        && NoteBodyFormat::fenceOpening(QStringView(markdown).sliced(markdown.lastIndexOf(u'\n') + 1)) > 0)
        markdown += u'\n' + QString(tail->ticks, u'`');
    return markdown;
}

} // namespace

QString ofCopy(const QTextCursor &selection)
{
    QString markdown = of(selection);
    // Begun inside a line, at a bullet's or a quote bar's character, the copy's first line is what the note
    // writes of it on a line of its own: the bullet or the quote that the character draws. So it is where the
    // copy's first line begins with the marks of a heading or a quote typed as text ("# ", "> "): on a line of its
    // own it is that heading or quote, whose text keeps no emphasis.
    const int start = selection.selectionStart();
    const QTextBlock startBlock = selection.document()->findBlock(start);
    const QChar first = selection.document()->characterAt(start);
    const qsizetype lineEnd = markdown.indexOf(u'\n');
    const qsizetype length = lineEnd < 0 ? markdown.size() : lineEnd;
    const bool markCharacter = LineKinds::isMarkCharacter(first);
    if ((markCharacter || (!LongLineSlices::showsAsItStands(startBlock) && keepsNoEmphasis(markdown.first(length))))
        && start > startBlock.position() && !LineKinds::isCode(startBlock) && length > 0)
        markdown.replace(0, length, NotesMarkdownWriter::normalForm(markdown.first(length)));
    const qsizetype firstBreak = markdown.indexOf(u'\n');
    if (firstBreak < 0)
        return withOpeningFenceClosed(selection, markdown);
    const QTextDocument *document = selection.document();
    // Begun inside the opening fence, the selection takes it whole: a part of it opens nothing, and the code
    // below would go as other lines. Begun on a closing fence, with backticks enough left to open code on a line of
    // their own, it leaves them out and begins with the line break after them: the fence closes code the copy does
    // not hold, and pasted alone it would open code, turning what the copy holds below it.
    if (const std::optional<CodeLine> head =
            codeLineOf(BodyLineMap::lineStart(document->findBlock(selection.selectionStart())));
        head && firstBreak > 0) {
        if (head->opens)
            markdown.replace(0, firstBreak, head->opening);
        else if (head->closes && NoteBodyFormat::fenceAfter(0, QStringView(markdown).first(firstBreak)) > 0)
            markdown.remove(0, firstBreak);
    }
    // Ended inside the closing fence, it takes that whole, so that the code stays closed.
    const qsizetype lastBreak = markdown.lastIndexOf(u'\n');
    if (const std::optional<CodeLine> tail =
            codeLineOf(BodyLineMap::lineStart(document->findBlock(selection.selectionEnd())));
        tail && tail->closes && lastBreak < markdown.size() - 1
        && !NoteBodyFormat::closesFence(QStringView(markdown).sliced(lastBreak + 1), tail->ticks))
        markdown.replace(lastBreak + 1, markdown.size() - lastBreak - 1, QString(tail->ticks, u'`'));
    return withOpeningFenceClosed(selection, markdown);
}

namespace {

QString linesOf(const QTextCursor &selection)
{
    if (!selection.hasSelection() || !selection.document())
        return {};
    const QTextDocument *document = selection.document();
    const int start = withoutLoneSeparator(document, snapped(document, selection.selectionStart()));
    const int end = std::max(start, snapped(document, selection.selectionEnd()));
    if (start == end) // only the padding of a table's cells, which is drawing
        return {};
    const QTextBlock startBlock = document->findBlock(start);
    const QTextBlock endBlock = document->findBlock(end);
    const QTextBlock first = BodyLineMap::lineStart(startBlock);
    const QTextBlock firstEnd = BodyLineMap::lineEnd(startBlock);
    const QTextBlock lastStart = BodyLineMap::lineStart(endBlock);
    const QTextBlock last = BodyLineMap::lineEnd(endBlock);
    const Edge head = edgeIn(first, firstEnd, start);
    const Edge tail = edgeIn(lastStart, last, end);
    if (first == lastStart) {
        // Only drawing before a row's text or after it (a place in the padding of a row's empty cells).
        if (tail == Edge::LineStart || head == Edge::LineEnd)
            return {};
        const QString part = withinLine(selection, start, end, first, last, head, tail);
        const std::optional<DrawnTableLine> row = DrawnTableLine::of(first);
        if (!row || LongLineSlices::showsAsItStands(first))
            return part;
        // Only the drawing between two cells' texts.
        if (!row->isSeparator() && row->cellsWithout(start, end) == row->cellsWithout(end, end))
            return {};
        if (head != Edge::Inside && tail != Edge::Inside)
            return part;
        const QString cells =
            head == Edge::Inside ? rowRest(tail == Edge::Inside ? rowStart(part, 0) : part, 0) : rowStart(part, 0);
        // Characters of one cell are its text, no row.
        const QStringList taken = NoteBodyFormat::tableCells(cells);
        return taken.size() == 1 ? taken.constFirst() : cells;
    }

    // The lines the writer writes in one pass: all but an end line cut
    // inside that is shown as it stands, whose part is its characters.
    const bool headAsItStands = head == Edge::Inside && LongLineSlices::showsAsItStands(startBlock);
    const bool tailAsItStands = tail == Edge::Inside && LongLineSlices::showsAsItStands(endBlock);
    const QTextBlock writeFrom = headAsItStands ? firstEnd.next() : first;
    const QTextBlock writeTo = tailAsItStands ? lastStart.previous() : last;
    // A table's lines as they are: a header's separator is there only where it was selected.
    // Begun below a fence that holds them, code lines are written as code.
    const QString lines = writeFrom.position() <= writeTo.position()
        ? NotesMarkdownWriter::markdownLines(writeFrom, writeTo, fenceOpenAbove(BodyLineMap::lineStart(writeFrom)))
        : QString();
    if (!headAsItStands && !tailAsItStands && !lines.contains(u'\n'))
        return lines;
    qsizetype middleFrom = 0;
    qsizetype middleTo = lines.size();
    QString written;
    if (headAsItStands) {
        written = TextStandIns::writtenBetween(document, start, EditorText::lineTextEnd(firstEnd));
    } else {
        const qsizetype firstBreak = lines.indexOf(u'\n');
        const qsizetype firstLineEnd = firstBreak < 0 ? lines.size() : firstBreak;
        middleFrom = firstLineEnd + 1;
        if (head == Edge::LineStart)
            written = lines.left(firstLineEnd);
        else if (head == Edge::Inside)
            written = styledPart(first, firstEnd, start, false);
    }
    written += u'\n';
    QString tailPart;
    if (tailAsItStands) {
        tailPart = TextStandIns::writtenBetween(document, lastStart.position(), end);
    } else {
        middleTo = lines.lastIndexOf(u'\n');
        if (tail == Edge::LineEnd)
            tailPart = lines.mid(middleTo + 1);
        else if (tail == Edge::Inside)
            tailPart = styledPart(lastStart, last, end, true);
    }
    // The lines between the two, when there are any.
    if (firstEnd.next() != lastStart && middleTo >= middleFrom) {
        written += QStringView(lines).sliced(middleFrom, middleTo - middleFrom);
        written += u'\n';
    }
    written += tailPart;
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(lastStart);
        row && !row->isSeparator() && tail == Edge::Inside && !tailAsItStands)
        written = rowStart(written, takesRowsOfOneTable(lastStart, start, end) ? row->columnCount() : 0);
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(first);
        row && !row->isSeparator() && head == Edge::Inside && !headAsItStands)
        written = rowRest(written, takesRowsOfOneTable(first, start, end) ? row->columnCount() : 0);
    return written;
}

} // namespace

} // namespace SelectionMarkdown
