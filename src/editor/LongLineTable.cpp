#include "LongLineTable.h"

#include "BodyLineMap.h"
#include "DrawnTableLine.h"
#include "EditBlock.h"
#include "EditorAttributes.h"
#include "EditorText.h"
#include "LineKinds.h"
#include "LinePlace.h"
#include "LinesAsStored.h"
#include "LongLinePaste.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NotesMarkdownWriter.h"
#include "PasteInParts.h"

#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Whether a line of first..last is shown as it stands (a long line, a row of a table too large to draw) or is a
// drawn row whose Markdown is a long line's, and a line is or may be a table's.
bool holdsTableAsItStands(const QTextBlock &first, const QTextBlock &last)
{
    bool asItStands = false;
    bool table = false;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const bool drawnRow = block.blockFormat().hasProperty(EditorAttribute::TableId);
        asItStands = asItStands || LongLineSlices::showsAsItStands(block)
            || (drawnRow && LongLineSlices::isLong(NotesMarkdownWriter::markdownLine(block)));
        table = table || drawnRow || (!LongLineSlices::continuesLine(block) && LongLinePaste::mayBeTableLine(block));
        if (block == last)
            break;
    }
    return asItStands && table;
}

// Whether a line of the Markdown is a fence, or code: read apart from the lines above, it would read otherwise.
bool opensFence(QStringView markdown)
{
    for (const QStringView line : markdown.split(u'\n')) {
        if (NoteBodyFormat::fenceOpening(line) != 0)
            return true;
    }
    return false;
}

// How the rest of the caret's line, shown as it stands, reads once the line is read: what the caret's line shows
// of it, and the lines below that one it makes (a file's marker among the words goes on a line of its own).
LongLinePaste::RestReading restOfLine(const QTextCursor &caret)
{
    const QTextDocument *document = caret.document();
    const int lineEnd = EditorText::lineTextEnd(BodyLineMap::lineEnd(caret.block()));
    const QString line =
        BodyLineMap::ofRange(document, BodyLineMap::lineStart(caret.block()).position(), lineEnd).text();
    return LongLinePaste::restReading(line, BodyLineMap::ofRange(document, caret.position(), lineEnd).text());
}

// How many more lines the reading of the lines' Markdown makes below the line of it at index than the Markdown
// has there (a row below it that heads a table of its own now gets its separator line; fewer where lines join).
// read: the lines that reading of all of them makes.
int linesAddedBelow(const QString &markdown, qsizetype index, const QStringList &read,
                    const NotesMarkdownReader::Context &context)
{
    const QStringList lines = markdown.split(u'\n');
    if (index <= 0 || index >= lines.size())
        return 0;
    // The line's number among the lines the reading makes: after those it makes of the lines above it, unless it
    // goes on one of theirs.
    const QString above = lines.first(index).join(u'\n');
    const qsizetype made = LinesAsStored::readLines(above, context).size();
    const qsizetype line = std::min(made, LinesAsStored::readLines(above + u'\n' + lines[index], context).size() - 1);
    return int((read.size() - 1 - line) - (lines.size() - 1 - index));
}

} // namespace

bool LongLineTable::keepAsStored(QTextCursor &caret, int from, int to, const NotesMarkdownReader::Context &context)
{
    QTextDocument *document = caret.document();
    const QTextBlock first = BodyLineMap::lineStart(document->findBlock(from));
    const QTextBlock last = BodyLineMap::lineEnd(document->findBlock(to));
    // The stretches of the edited lines between code (which its fences keep code, and is none of a table's), from
    // the last up: a reading changes nothing above it.
    QList<std::pair<int, int>> stretches;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (!LineKinds::isCode(block)) {
            if (stretches.isEmpty() || stretches.last().second != block.blockNumber() - 1)
                stretches.append({block.blockNumber(), block.blockNumber()});
            else
                stretches.last().second = block.blockNumber();
        }
        if (block == last)
            break;
    }
    bool read = false;
    for (auto stretch = stretches.crbegin(); stretch != stretches.crend(); ++stretch)
        read = readAgain(caret, document->findBlockByNumber(stretch->first),
                         document->findBlockByNumber(stretch->second), context)
            || read;
    return read;
}

bool LongLineTable::readAgain(QTextCursor &caret, QTextBlock first, QTextBlock last,
                              const NotesMarkdownReader::Context &context)
{
    QTextDocument *document = caret.document();
    while (LongLinePaste::mayBeTableLine(first.previous()))
        first = BodyLineMap::lineStart(first.previous());
    while (LongLinePaste::mayBeTableLine(last.next()))
        last = BodyLineMap::lineEnd(last.next());
    if (first == last || !holdsTableAsItStands(first, last))
        return false;
    const int start = first.position();
    const int end = EditorText::lineTextEnd(last);
    if (end - start > PasteInParts::FirstCharacters)
        return false;
    const QString markdown = NotesMarkdownWriter::markdown(first, last);
    if (opensFence(markdown))
        return false;
    const QStringList read = LinesAsStored::readLines(markdown, context);
    if (read == LinesAsStored::shownLines(document, start, end))
        return false;
    const EditBlock step(caret, EditBlock::JoinPrevious);
    const bool caretInside = caret.position() >= start && caret.position() <= end;
    // The caret's line keeps its place from the lines' end, below a row that may now head a table of its own and
    // get its separator line, the lines the reading adds below it counted too (a file's marker in its rest goes on
    // a line of its own); on the first line, from the start.
    const bool onFirstLine = caret.position() <= EditorText::lineTextEnd(BodyLineMap::lineEnd(first));
    const qsizetype caretLine = BodyLineMap::lineNumber(caret.block()) - BodyLineMap::lineNumber(first);
    // On a line shown as it stands, which may read styled now, the caret goes before what the line's reading shows
    // of its rest: a code span's backticks and a lone one's escape are no characters shown.
    const std::optional<LongLinePaste::RestReading> rest =
        caretInside && LongLineSlices::showsAsItStands(caret.block()) ? std::optional(restOfLine(caret)) : std::nullopt;
    // (Drawn as a row of a table of more columns, the line gets empty cells after its own: its cells are counted.)
    const auto fromLineEnd = [&] {
        const LinePlace place = LinePlace::afterChange(document, caret.position())
                                    .shifted(linesAddedBelow(markdown, caretLine, read, context));
        const std::optional<qsizetype> cells = NoteBodyFormat::rowCells(LongLinePaste::lineMarkdown(caret.block()));
        return cells ? place.inLineOfCells(*cells) : place;
    };
    const std::optional<LinePlace> place = !caretInside ? std::nullopt
        : onFirstLine ? std::optional(LinePlace::beforeChange(document, caret.position()))
                      : std::optional(fromLineEnd());
    QTextCursor lines(document);
    lines.setPosition(start);
    lines.setPosition(end, QTextCursor::KeepAnchor);
    lines.removeSelectedText();
    const PasteInParts::Step reading = LongLinePaste::readingStep(context, markdown);
    while (reading(lines, std::numeric_limits<qsizetype>::max())) {}
    if (place)
        caret.setPosition(place->position(document));
    // A line read as a drawn row keeps the place in its cell that LinePlace found: the row's padding and bars are
    // no characters of its rest.
    if (rest && !DrawnTableLine::isDrawn(caret.block())) {
        const BodyLineMap shown = BodyLineMap::ofRange(document, BodyLineMap::lineStart(caret.block()).position(),
                                                       EditorText::lineTextEnd(BodyLineMap::lineEnd(caret.block())));
        caret.setPosition(shown.toDocument(std::max<qsizetype>(0, shown.text().size() - rest->shown)));
    }
    return true;
}
