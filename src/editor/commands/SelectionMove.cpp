#include "SelectionMove.h"

#include "EditingView.h"
#include "NotePaste.h"
#include "PastePlace.h"
#include "editor/BodyLineMap.h"
#include "editor/DrawnTableLine.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorText.h"
#include "editor/LineKinds.h"
#include "editor/LinePlace.h"
#include "editor/LongLinePaste.h"
#include "editor/MediaLines.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/PasteInParts.h"
#include "editor/SelectionMarkdown.h"
#include "editor/commands/ListEditing.h"
#include "editor/commands/TableEditing.h"
#include "editor/commands/TaskPills.h"
#include "model/Note.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <limits>

namespace {

// A place in a row's cell past its text: the cell's text end (DrawnTableLine::positionOf).
constexpr qsizetype CellEnd = std::numeric_limits<int>::max();

QString cellTextOf(const DrawnTableLine &row, qsizetype column)
{
    const int from = row.positionOf({column, 0});
    const int to = row.positionOf({column, CellEnd});
    return row.block().text().mid(from - row.block().position(), to - from);
}

// A place on the row a removal ends on, by what stays of that row: the text of the cell the removal ends in from
// there on, and the cells from that one up to the place's, with the characters of the place's cell before it.
struct RestOfRow
{
    QStringList cells; // the first one the part after the removal's end
    qsizetype inCell = 0;

    static std::optional<RestOfRow> of(const QTextDocument *document, int removalEnd, int place)
    {
        const std::optional<DrawnTableLine> row = DrawnTableLine::of(document->findBlock(place));
        if (!row || row->isSeparator() || row->block() != document->findBlock(removalEnd))
            return std::nullopt;
        const DrawnTableLine::Place end = row->placeOf(removalEnd);
        const DrawnTableLine::Place aimed = row->placeOf(place);
        if (aimed.column < end.column)
            return std::nullopt;
        RestOfRow rest{{cellTextOf(*row, end.column).mid(end.inCell)}, aimed.inCell};
        for (qsizetype column = end.column + 1; column <= aimed.column; ++column)
            rest.cells << cellTextOf(*row, column);
        if (aimed.column == end.column)
            rest.inCell -= end.inCell;
        return rest;
    }

    // Where the place is on a row once the removal is in: the rest found among its cells (what the removal left of
    // its first line may stand before it, in cells of its own too; the table may have grown wider).
    std::optional<int> placeOn(const QTextBlock &block) const
    {
        const std::optional<DrawnTableLine> row = DrawnTableLine::of(block);
        if (!row || row->isSeparator())
            return std::nullopt;
        for (qsizetype first = 0; first + cells.size() <= row->columnCount(); ++first) {
            const QString firstCell = cellTextOf(*row, first);
            bool found = firstCell.endsWith(cells.constFirst());
            for (qsizetype n = 1; found && n < cells.size(); ++n)
                found = cellTextOf(*row, first + n) == cells[n];
            if (!found)
                continue;
            if (cells.size() == 1)
                return row->positionOf({first, firstCell.size() - cells.constFirst().size() + inCell});
            return row->positionOf({first + cells.size() - 1, inCell});
        }
        return std::nullopt;
    }
};

} // namespace

SelectionMove::SelectionMove(EditingView &view, NotePaste &paste, PasteInParts *parts, const EditorFormats &formats,
                             const QPointer<Note> &note, bool &isManagingPills)
    : ViewCommand(view), m_notePaste(paste), m_paste(parts), m_formats(formats), m_note(note),
      m_isManagingPills(isManagingPills)
{
}

void SelectionMove::moveSelection(int to)
{
    const QScopedValueRollback keepPills(m_isManagingPills, true);
    const QTextCursor selection = SelectionMarkdown::cuttable(textCursor());
    if (isReadOnly() || !selection.hasSelection())
        return;
    if (to >= selection.selectionStart() && to <= selection.selectionEnd()) {
        dropOntoItself();
        return;
    }
    const QString markdown = SelectionMarkdown::of(selection);
    const std::optional<TableEditing::RowPlace> inTable =
        TableEditing::rowPlace(document(), to, to > selection.selectionStart());
    // A place on a table's separator line is where its text goes, on the row above it: where that row moves with
    // the selection, the place is inside it.
    const int aimed = inTable ? TableEditing::positionOf(document(), *inTable) : to;
    if (aimed >= selection.selectionStart() && aimed <= selection.selectionEnd()) {
        dropOntoItself();
        return;
    }
    // The removal reads the lines it touches again: a place on them is kept by what stays of its line, and a
    // place in a table the removal reads again by its row and cell.
    const LinePlace target = aimed < selection.selectionStart() ? LinePlace::beforeChange(document(), aimed)
                                                                : LinePlace::afterChange(document(), aimed);
    // A line's Markdown as it stands on its own: a row without the separator a table's header is written with.
    const auto lineOf = [this](int position) {
        const QTextBlock block = document()->findBlock(position);
        return NotesMarkdownWriter::markdownLines(BodyLineMap::lineStart(block), BodyLineMap::lineEnd(block));
    };
    // A drop after a task's first pill is one beside its pills, which the place read again puts at its title's end.
    QTextCursor aimedAt(document());
    aimedAt.setPosition(aimed);
    const bool besidePills = TaskPills::moveBeforePills(aimedAt);
    const bool below = aimed > selection.selectionEnd();
    const bool onRemovalEnd = below
        && BodyLineMap::lineNumber(document()->findBlock(aimed))
            == BodyLineMap::lineNumber(document()->findBlock(selection.selectionEnd()));
    const QString restOfEndLine = SelectionMarkdown::around(document(), selection.selectionEnd()).after.trimmed();
    const QString afterPlace = onRemovalEnd ? SelectionMarkdown::around(document(), aimed).after.trimmed() : QString();
    // A removal that begins on a table's separator line leaves it under the header, which stays; the fences it
    // keeps paired stay on lines of their own.
    const QTextBlock removalStart = document()->findBlock(selection.selectionStart());
    const std::optional<DrawnTableLine> startLine = DrawnTableLine::of(removalStart);
    const int linesTaken = BodyLineMap::lineNumber(document()->findBlock(selection.selectionEnd()))
        - BodyLineMap::lineNumber(removalStart) - (startLine && startLine->isSeparator() ? 1 : 0)
        - int(SelectionMarkdown::fencesKeptByCut(selection).count(u'\n'));
    const LinePlace belowRemoval = LinePlace::belowRemoval(document(), aimed, linesTaken);
    // The lines below the line aimed at, which a removal that reads lines again from their Markdown may change.
    const int linesBelowAimed =
        BodyLineMap::lineNumber(document()->lastBlock()) - BodyLineMap::lineNumber(document()->findBlock(aimed));
    // On the row the removal ends on, the removal joins what it leaves of its first line to the row's rest, or puts
    // that rest on a row of its own: text joined to it, and the cells that text brings (a line holding tabs), stand
    // before the place there, which is found by what stays of the row.
    const std::optional<RestOfRow> restOfRow =
        inTable && onRemovalEnd ? RestOfRow::of(document(), selection.selectionEnd(), aimed) : std::nullopt;
    // One step on the undo stack: the removal and the paste.
    // Opened at the caret: undo puts the caret back where the edit was made.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    const auto inPieces = [](const QTextBlock &block) {
        return BodyLineMap::lineStart(block) != BodyLineMap::lineEnd(block);
    };
    const QTextCursor removedAt(document()->findBlock(selection.selectionStart()));
    const bool fromLongLine = inPieces(removedAt.block()) || inPieces(document()->findBlock(selection.selectionEnd()));
    // A place on the line the removal ends on is kept through the reading as the document keeps a cursor's: the
    // words between the removal and the place stay before it, whatever the joined line reads as now (a task whose
    // pills the joined words' markers become, or whose title keeps a second marker as text).
    const std::optional<NoteMarkdownPaste> removal = m_notePaste.removeAsTheNoteWrites(
        selection, std::nullopt, true, onRemovalEnd && !inTable ? std::optional(aimed) : std::nullopt);
    m_notePaste.finishPaste();
    // A picture's, file's or video's line that the removal joined to a line goes onto a line of its own at once,
    // as the line upkeep would put it after the edit: the drop placed meanwhile would take it for text.
    MediaLines::keepLineApart(document(), removedAt.position(), {m_formats.fontSize(), m_note, {}, true});
    // A place below the lines the removal joins, among lines it read again from their Markdown, is as many lines
    // from the last as the reader made of the lines below its line: a fence the removal took may have turned the
    // code around it into text, whose rows gained separator lines, or text into code. (Counted from the first, the
    // lines the removal added or took above the place would be off; from the last, those below it.)
    const std::optional<int> readAgain =
        below && !onRemovalEnd && removal ? removal->linesBelowOnceIn(linesBelowAimed) : std::nullopt;
    // A place on the line the removal ends on is on the line it begins on now, which the lines above it still
    // count: a row of tabs below that the joined line lets the table draw gains its separator, and the count
    // from the last is off.
    const std::optional<QTextCursor> kept = removal ? removal->keptPlace() : std::nullopt;
    LinePlace place = readAgain ? target.onLine(*readAgain) : onRemovalEnd ? belowRemoval : target;
    // A removal that keeps the line it ends on apart from the one it begins on (a table's row takes no text joined
    // to it) leaves the rest of that line on a line of its own, the one below: the place is on it. Code the removal
    // began outside of stays code below a fence of its own, which stands between.
    // So does a removal that sets the end of that rest apart, with the place in it (a file's marker, text on a
    // numbered item, goes onto a line of its own once the line is joined to text).
    if (onRemovalEnd && !kept && !lineOf(place.position(document())).trimmed().endsWith(restOfEndLine)) {
        for (const int apart : {1, 2}) {
            const QString line = lineOf(place.shifted(apart).position(document())).trimmed();
            if (line == restOfEndLine
                || (!line.isEmpty() && restOfEndLine.endsWith(line) && line.endsWith(afterPlace))) {
                place = place.shifted(apart);
                break;
            }
        }
    }
    QTextCursor caret(document());
    caret.setPosition(kept ? kept->position() : place.position(document()));
    // A place in a table's row: its cell in that row. The table's rows, counted, find it where no lines around it
    // were read again, or where the table is drawn still; where code the removal opened or closed turned the table's
    // lines into lines of code (its separator line among them), the place's line is the row's.
    if (inTable) {
        const int inRows = TableEditing::positionOf(document(), *inTable);
        const std::optional<DrawnTableLine> row = DrawnTableLine::of(caret.block());
        if (!readAgain && (!onRemovalEnd || DrawnTableLine::isDrawn(document()->findBlock(inRows))))
            caret.setPosition(inRows);
        else if (row && !row->isSeparator())
            caret.setPosition(row->positionOf(inTable->place));
    }
    if (restOfRow)
        caret.setPosition(restOfRow->placeOn(caret.block()).value_or(caret.position()));
    if (besidePills)
        moveAfterDrawnSpace(caret);
    // Weighed where the user dropped: the moves below only step over a line's drawn mark into its words, so the
    // drop stays on the same side of every word of the line.
    QString dropped = withMediaApart(markdown, caret);
    // A line of its own kind (a task, a list item, a heading) dropped at the start of a line that holds words goes on
    // a line of its own above it: moved into that line's title or text, its mark would be text there.
    const QTextBlock dropLine = caret.block();
    if (!dropped.contains(u'\n') && caret.position() == BodyLineMap::lineStart(dropLine).position()
        && EditorText::lineTextEnd(BodyLineMap::lineEnd(dropLine)) > dropLine.position()
        && PastePlace::Pasted{dropped, true}.firstStandsAlone() && !DrawnTableLine::isDrawn(dropLine)) {
        dropped += u'\n';
    } else if (!dropped.contains(u'\n') && !TaskPills::moveIntoTitle(caret)) {
        // Words dropped before a task's checkbox or beside its pills, or before a bullet's or a quote's mark, go into
        // its title or text, as words typed there do.
        ListEditing::moveToItemText(caret);
    }
    setTextCursor(caret);
    const QTextCursor droppedAt(BodyLineMap::lineStart(caret.block()));
    // Lines dropped into a table's cell leave its row whole.
    if (!m_notePaste.pastedBesideRow(dropped))
        m_notePaste.pasteNoteMarkdown(dropped);
    m_notePaste.finishPaste();
    // A drop of lines into the long line parts it: the line it begins on may be short now too.
    if (fromLongLine) {
        readShortenedLineAgain(removedAt);
        readShortenedLineAgain(droppedAt);
    }
    step.endEditBlock();
}

// Text dropped onto itself (inside the selection or at its edge) stays where it is, as moved there: the caret goes
// after it, as after any drop, and the selection gives way to it, so that the keys pressed next replace nothing.
void SelectionMove::dropOntoItself()
{
    QTextCursor caret = textCursor();
    caret.setPosition(caret.selectionEnd());
    setTextCursor(caret);
}

// A place at a task's title's end, before the space drawn before its pills, goes after that space: words dropped
// beside the pills go on the title after a space, as pasted there.
void SelectionMove::moveAfterDrawnSpace(QTextCursor &caret)
{
    QTextCursor pills = caret;
    pills.movePosition(QTextCursor::EndOfBlock);
    if (!TaskPills::moveBeforePills(pills, false) || pills.position() <= caret.position())
        return;
    for (int at = caret.position(); at < pills.position(); ++at) {
        if (caret.document()->characterAt(at) != u' ')
            return;
    }
    caret.setPosition(pills.position());
}

// A picture's, a file's or a video's line dropped among words goes on a line of its own, as the note reads it: the
// words before the drop and after it stay on their lines.
QString SelectionMove::withMediaApart(const QString &markdown, const QTextCursor &at)
{
    const QTextBlock block = at.block();
    if (LineKinds::isCode(block) || DrawnTableLine::isDrawn(block))
        return markdown;
    const auto isMedia = [](QStringView line) {
        const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(line);
        return kind == NoteBodyFormat::LineKind::Image || kind == NoteBodyFormat::LineKind::Attachment
            || kind == NoteBodyFormat::LineKind::Video;
    };
    const QStringList lines = markdown.split(u'\n');
    QString apart = markdown;
    if (isMedia(lines.constFirst()) && at.position() > BodyLineMap::lineStart(block).position())
        apart.prepend(u'\n');
    if (isMedia(lines.constLast()) && at.position() < EditorText::lineTextEnd(BodyLineMap::lineEnd(block)))
        apart.append(u'\n');
    return apart;
}

// A long line a drag took text from, short now that the drop is in, is shown styled, as the note shows it when
// opened; the caret keeps its place in the text.
void SelectionMove::readShortenedLineAgain(const QTextCursor &at)
{
    const QTextCursor caret = textCursor();
    const bool caretOnLine = BodyLineMap::lineStart(caret.block()) == BodyLineMap::lineStart(at.block());
    QTextCursor place = caretOnLine ? caret : at;
    place.clearSelection();
    const std::optional<LongLinePaste> shortened = LongLinePaste::ofShortLine(place);
    if (!shortened)
        return;
    const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
    PasteInParts::Ending ending = shortened->ending();
    if (!caretOnLine)
        ending = [caret](QTextCursor &cursor) { cursor.setPosition(caret.position()); };
    m_paste->start(shortened->replacedLines(document()), shortened->step(context), ending);
    m_notePaste.finishPaste();
}
