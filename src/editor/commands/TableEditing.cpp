#include "TableEditing.h"

#include "editor/DrawnTableLine.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorText.h"
#include "editor/LineKinds.h"
#include "editor/LongLineSlices.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace TableEditing {

namespace {

bool isEmptyTextLine(const QTextBlock &block)
{
    return block.isValid() && block.length() == 1 && !DrawnTableLine::isDrawn(block);
}

// Whether a line reads as a table's row where it stands right beside a table: a drawn table's line, or a line of
// text that a table would take in (a pipe row, a separator row, a row of tabs).
bool joinsTable(const QTextBlock &block)
{
    return DrawnTableLine::isDrawn(block)
        || (block.isValid() && !LineKinds::isCode(block)
            && NoteBodyFormat::mayBeTableLine(NotesMarkdownWriter::markdownLine(block)));
}

// Where the caret stands at a line's start and end: a drawn row's are its cells' text.
int startOf(const QTextBlock &block)
{
    const std::optional<DrawnTableLine> line = DrawnTableLine::of(block);
    return line ? line->textStart() : block.position();
}

int endOf(const QTextBlock &block)
{
    const std::optional<DrawnTableLine> line = DrawnTableLine::of(block);
    return line ? line->textEnd() : EditorText::lineTextEnd(block);
}

// The line break between a line and the one after it, one of them a table's: an empty line beside the
// table goes (remove is the empty one, keep the caret's place after), two lines that hold text stay apart.
Deletion acrossBreak(const QTextBlock &above, const QTextBlock &below, bool backward)
{
    if (!above.isValid() || !below.isValid())
        return {Deletion::Step, backward ? startOf(below) : endOf(above)};
    if (isEmptyTextLine(above))
        return {Deletion::RemoveLine, startOf(below), above.blockNumber()};
    if (isEmptyTextLine(below))
        return {Deletion::RemoveLine, endOf(above), below.blockNumber()};
    return {Deletion::Step, backward ? endOf(above) : startOf(below)};
}

// The empty line between a drawn table and a line of text that the table takes in once they stand together, taken
// by the key from either of its ends: it goes as an empty line beside the table does, and the table is read again.
std::optional<Deletion> gapBesideTable(const QTextBlock &block, int position, bool backward)
{
    const QTextBlock empty = isEmptyTextLine(block) ? block : backward ? block.previous() : block.next();
    if (!isEmptyTextLine(empty))
        return std::nullopt;
    const bool atEdge =
        empty == block || (backward ? position == block.position() : position == EditorText::lineTextEnd(block));
    const QTextBlock above = empty.previous();
    const QTextBlock below = empty.next();
    const bool joins = (DrawnTableLine::isDrawn(above) && !DrawnTableLine::isDrawn(below) && joinsTable(below))
        || (DrawnTableLine::isDrawn(below) && !DrawnTableLine::isDrawn(above) && joinsTable(above));
    if (!atEdge || !joins)
        return std::nullopt;
    if (empty != block)
        return Deletion{Deletion::RemoveLine, position, empty.blockNumber()};
    return Deletion{Deletion::RemoveLine, backward ? endOf(above) : startOf(below), empty.blockNumber()};
}

// A word delete from a place in a cell's text: it ends at the cell's text, the padding and the bar beyond it being
// the drawing.
Deletion wordInCell(const DrawnTableLine &line, int inCell, bool backward)
{
    const qsizetype column = line.placeOf(inCell).column;
    const int cellStart = line.positionOf({column, 0});
    const int cellEnd = line.positionOf({column, line.block().length()});
    QTextCursor word(line.block());
    word.setPosition(inCell);
    word.movePosition(backward ? QTextCursor::PreviousWord : QTextCursor::NextWord);
    const int other = std::clamp(word.position(), cellStart, cellEnd);
    return {Deletion::RemoveText, std::min(other, inCell), -1, std::max(other, inCell)};
}

} // namespace

Deletion deletionAt(const QTextCursor &caret, bool backward, bool wholeWord)
{
    const int position = caret.position();
    const QTextBlock block = caret.block();
    const std::optional<DrawnTableLine> line = DrawnTableLine::of(block);
    if (!line) {
        // The line break beside a table: at the end of the line above it, at the start of the line below it.
        if (backward && position == block.position() && DrawnTableLine::isDrawn(block.previous()))
            return acrossBreak(block.previous(), block, true);
        if (!backward && position == EditorText::lineTextEnd(block) && DrawnTableLine::isDrawn(block.next()))
            return acrossBreak(block, block.next(), false);
        return gapBesideTable(block, position, backward).value_or(Deletion{Deletion::Default, position});
    }
    if (line->isSeparator()) {
        if (backward)
            return {Deletion::Step, block.previous().isValid() ? endOf(block.previous()) : position};
        return {Deletion::Step, block.next().isValid() ? startOf(block.next()) : position};
    }
    if (backward && line->atCellStart(position)) {
        if (const std::optional<int> end = line->previousCellEnd(position))
            return {Deletion::Step, *end};
        return acrossBreak(block.previous(), block, true);
    }
    if (!backward && line->atCellEnd(position)) {
        if (const std::optional<int> start = line->nextCellStart(position))
            return {Deletion::Step, *start};
        return acrossBreak(block, block.next(), false);
    }
    // Inside a cell, the key takes a character of its text, not of the padding around it.
    const int inCell = line->snapped(position);
    return wholeWord ? wordInCell(*line, inCell, backward) : Deletion{Deletion::Default, inCell};
}

void removeText(QTextCursor &caret, const Deletion &deletion)
{
    caret.setPosition(deletion.position);
    caret.setPosition(deletion.end, QTextCursor::KeepAnchor);
    caret.removeSelectedText();
}

void removeLine(QTextCursor &caret, const Deletion &deletion)
{
    QTextDocument *document = caret.document();
    const QTextBlock line = document->findBlockByNumber(deletion.line);
    if (!line.isValid())
        return;
    const int linePosition = line.position(); // the block goes: its handle tells nothing after
    EditBlock step(caret);
    QTextCursor gone(document);
    if (line.next().isValid()) {
        // Its line break goes with it: the line below keeps its own formats.
        gone.setPosition(line.position());
        gone.setPosition(line.next().position(), QTextCursor::KeepAnchor);
    } else {
        gone.setPosition(EditorText::lineTextEnd(line.previous()));
        gone.setPosition(line.position(), QTextCursor::KeepAnchor);
    }
    const int removed = gone.selectionEnd() - gone.selectionStart();
    // Backspace at an empty line's start takes the line break after it: undo puts the caret back on that line.
    step.keepPlaceBefore(gone.selectionStart());
    gone.removeSelectedText();
    caret.setPosition(deletion.position > linePosition ? deletion.position - removed : deletion.position);
}

bool joinsTables(const QTextDocument *document, const Deletion &deletion)
{
    const QTextBlock line = document->findBlockByNumber(deletion.line);
    if (deletion.kind != Deletion::RemoveLine || !isEmptyTextLine(line))
        return false;
    return (DrawnTableLine::isDrawn(line.previous()) && joinsTable(line.next()))
        || (joinsTable(line.previous()) && DrawnTableLine::isDrawn(line.next()));
}

bool typedRow(const QTextBlock &block)
{
    return !DrawnTableLine::isDrawn(block) && !LongLineSlices::showsAsItStands(block)
        && NoteBodyFormat::readsAsTableLine(NotesMarkdownWriter::markdownLine(block));
}

bool touchesTable(const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return false;
    const QTextDocument *document = selection.document();
    const QTextBlock last = document->findBlock(selection.selectionEnd());
    for (QTextBlock block = document->findBlock(selection.selectionStart()); block.isValid(); block = block.next()) {
        if (DrawnTableLine::isDrawn(block))
            return true;
        if (block == last)
            break;
    }
    return false;
}

int textPlace(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const std::optional<DrawnTableLine> line = DrawnTableLine::of(block);
    if (!line)
        return position;
    if (!line->isSeparator())
        return line->besideBar(position) ? line->snapped(position) : position;
    const QTextBlock below = block.next();
    if (DrawnTableLine::isDrawn(below))
        return startOf(below);
    return block.previous().isValid() ? endOf(block.previous()) : position;
}

int returnPlace(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const std::optional<DrawnTableLine> line = DrawnTableLine::of(block);
    if (!line)
        return position;
    if (line->isSeparator())
        return EditorText::lineTextEnd(block);
    if (position <= line->textStart())
        return block.position();
    if (position < line->textEnd())
        return position;
    const std::optional<DrawnTableLine> below = DrawnTableLine::of(block.next());
    return below && below->isSeparator() ? EditorText::lineTextEnd(block.next()) : EditorText::lineTextEnd(block);
}

bool splitRow(const QTextCursor &caret)
{
    const QTextBlock block = caret.block();
    const std::optional<DrawnTableLine> lower = DrawnTableLine::of(block);
    const std::optional<DrawnTableLine> upper = DrawnTableLine::of(block.previous());
    return lower && upper && !lower->isSeparator() && !upper->isSeparator()
        && block.blockFormat().intProperty(EditorAttribute::TableId)
        == block.previous().blockFormat().intProperty(EditorAttribute::TableId);
}

void keepColumnsOfLowerHalf(QTextCursor &caret)
{
    const QTextBlock lower = caret.block();
    const std::optional<DrawnTableLine> upper = DrawnTableLine::of(lower.previous());
    if (!upper || upper->columnCount() < 2 || caret.position() != lower.position())
        return;
    // The bars go in as the drawing's own: a "│" typed into a cell is the cell's text.
    QTextCharFormat bar;
    for (auto it = upper->block().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().boolProperty(EditorAttribute::TableColumnBreak))
            bar = it.fragment().charFormat();
    }
    const qsizetype before = upper->columnCount() - 1;
    QTextCursor bars(lower);
    bars.insertText(QString(before, LineKinds::ColumnBar), bar);
    caret.setPosition(lower.position() + int(before));
}

std::optional<QTextBlock> lineAmongRows(const QTextCursor &caret)
{
    for (const QTextBlock &line : {caret.block(), caret.block().previous()}) {
        const std::optional<DrawnTableLine> above = DrawnTableLine::of(line.previous());
        const std::optional<DrawnTableLine> below = DrawnTableLine::of(line.next());
        if (isEmptyTextLine(line) && above && below && !below->isSeparator()
            && line.previous().blockFormat().intProperty(EditorAttribute::TableId)
                == line.next().blockFormat().intProperty(EditorAttribute::TableId))
            return line;
    }
    return std::nullopt;
}

QString emptyRowBeside(const QTextBlock &line)
{
    const std::optional<DrawnTableLine> row = DrawnTableLine::of(line.next());
    return u'|' + QStringLiteral("  |").repeated(row ? row->columnCount() : 1);
}

void snapToCellText(QTextCursor &caret)
{
    if (caret.hasSelection())
        return;
    if (const std::optional<DrawnTableLine> row = DrawnTableLine::of(caret.block()))
        caret.setPosition(row->snapped(caret.position()));
}

namespace {

bool countsAsRowLine(const QTextBlock &block)
{
    const std::optional<DrawnTableLine> line = DrawnTableLine::of(block);
    return !(line && line->isSeparator()) && !LongLineSlices::continuesLine(block);
}

} // namespace

std::optional<RowPlace> rowPlace(const QTextDocument *document, int position, bool fromEnd)
{
    position = textPlace(document, position);
    const QTextBlock block = document->findBlock(position);
    const std::optional<DrawnTableLine> row = DrawnTableLine::of(block);
    if (!row || row->isSeparator())
        return std::nullopt;
    RowPlace place{0, fromEnd, row->placeOf(position)};
    if (fromEnd) {
        for (QTextBlock it = document->lastBlock(); it.isValid() && it != block; it = it.previous())
            place.line += countsAsRowLine(it) ? 1 : 0;
    } else {
        for (QTextBlock it = document->firstBlock(); it.isValid() && it != block; it = it.next())
            place.line += countsAsRowLine(it) ? 1 : 0;
    }
    return place;
}

int positionOf(const QTextDocument *document, const RowPlace &place)
{
    QTextBlock block = place.fromEnd ? document->lastBlock() : document->firstBlock();
    for (int n = 0; block.isValid();) {
        if (countsAsRowLine(block) && n++ == place.line)
            break;
        const QTextBlock next = place.fromEnd ? block.previous() : block.next();
        if (!next.isValid())
            break;
        block = next;
    }
    const std::optional<DrawnTableLine> row = DrawnTableLine::of(block);
    if (!row || row->isSeparator())
        return block.position();
    return row->positionOf(place.place);
}

} // namespace TableEditing
