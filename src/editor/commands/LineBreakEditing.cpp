#include "LineBreakEditing.h"

#include "editor/BodyLineMap.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorText.h"
#include "editor/FenceStates.h"
#include "editor/LineKinds.h"
#include "editor/LinePlace.h"
#include "editor/LongLinePaste.h"
#include "editor/LongLineSlices.h"
#include "editor/MediaLines.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/SelectionMarkdown.h"
#include "editor/ShownLine.h"
#include "editor/commands/ListEditing.h"

#include <QTextBlock>
#include <QTextDocument>

namespace LineBreakEditing {

std::optional<LinesReadAgain> breakLongLine(const QTextCursor &caret, const NotesMarkdownReader::Context &context)
{
    const std::optional<LongLinePaste> lineBreak = LongLinePaste::ofLineBreak(caret);
    if (!lineBreak)
        return std::nullopt;
    // The caret goes before the same rest of the line, in the cell it stood in where the second line is drawn as a
    // table's row (a tab in it, beside a table).
    const LinePlace place = LinePlace::afterChange(caret.document(), caret.selectionEnd());
    return LinesReadAgain{lineBreak->replacedLines(caret.document()), lineBreak->step(context),
                          [place](QTextCursor &cursor) { cursor.setPosition(place.position(cursor.document())); }};
}

std::optional<QTextCursor> breakBesideLongLine(const QTextCursor &caret, bool backward)
{
    if (caret.hasSelection() || !(backward ? caret.atBlockStart() : caret.atBlockEnd()))
        return std::nullopt;
    const QTextBlock upper = backward ? caret.block().previous() : caret.block();
    const QTextBlock lower = upper.next();
    if (!upper.isValid() || !lower.isValid() || LongLineSlices::continuesLine(lower) || MediaLines::holdsMedia(upper)
        || MediaLines::holdsMedia(lower))
        return std::nullopt;
    const auto isLong = [](const QTextBlock &block) {
        return LongLineSlices::showsAsItStands(block) && !LineKinds::isCode(block);
    };
    const QTextBlock upperStart = BodyLineMap::lineStart(upper);
    const bool longBesideStyled = isLong(upperStart) != isLong(lower)
        && (isLong(upperStart) || !LongLineSlices::showsAsItStands(upperStart))
        && (isLong(lower) || !LongLineSlices::showsAsItStands(lower));
    const bool styledBelowCode = LineKinds::isCode(upperStart) && !LongLineSlices::showsAsItStands(lower);
    if (!longBesideStyled && !styledBelowCode)
        return std::nullopt;
    QTextCursor lineBreak(caret.document());
    lineBreak.setPosition(EditorText::lineTextEnd(upper));
    lineBreak.setPosition(lower.position(), QTextCursor::KeepAnchor);
    return lineBreak;
}

std::optional<int> taskBeyondBreak(const QTextCursor &caret, bool backward)
{
    if (caret.hasSelection())
        return std::nullopt;
    const QTextBlock block = caret.block();
    const bool atBreak = backward ? caret.atBlockStart() : caret.atBlockEnd();
    const QTextBlock other = backward ? block.previous() : block.next();
    // A line joined to a picture's, a file's or a video's goes onto a line of its own (MediaLines).
    if (!atBreak || !other.isValid() || block.length() <= 1 || other.length() <= 1 || MediaLines::holdsMedia(other)
        || MediaLines::holdsMarkerText(other))
        return std::nullopt;
    const QTextBlock lower = backward ? block : other;
    if (!ListEditing::lineHasCheckbox(caret.document(), lower.position()))
        return std::nullopt;
    return lower.position();
}

std::optional<QTextBlock> markedItemBeyondBreak(const QTextCursor &caret, bool backward)
{
    const QTextBlock block = caret.block();
    const QTextBlock other = backward ? block.previous() : block.next();
    if (caret.hasSelection() || !(backward ? caret.atBlockStart() : caret.atBlockEnd()) || !other.isValid()
        || block.length() <= 1 || other.length() <= 1 || MediaLines::holdsMedia(other)
        || MediaLines::holdsMarkerText(other))
        return std::nullopt;
    const QTextBlock lower = backward ? block : other;
    const ShownLine shown = ShownLine::of(lower);
    if (shown.markLength() == 0 && shown.kind() != ShownLine::Kind::Numbered)
        return std::nullopt;
    return lower;
}

namespace {

// The two lines at the line break that Backspace or Delete at the caret (no selection) would take, each holding
// something; none elsewhere.
std::optional<std::pair<QTextBlock, QTextBlock>> linesAtBreak(const QTextCursor &caret, bool backward)
{
    if (caret.hasSelection() || !(backward ? caret.atBlockStart() : caret.atBlockEnd()))
        return std::nullopt;
    const QTextBlock upper = backward ? caret.block().previous() : caret.block();
    const QTextBlock lower = upper.next();
    if (!upper.isValid() || !lower.isValid() || upper.length() <= 1 || lower.length() <= 1
        || LongLineSlices::continuesLine(lower))
        return std::nullopt;
    return std::pair{upper, lower};
}

bool isFence(const QTextBlock &block)
{
    if (!LineKinds::isCode(block))
        return false;
    const qsizetype open = FenceStates::openBefore(block);
    return (open == 0) != (NoteBodyFormat::fenceAfter(open, block.text()) == 0);
}

} // namespace

bool besideFence(const QTextCursor &caret, bool backward)
{
    const auto lines = linesAtBreak(caret, backward);
    return lines && (isFence(lines->first) || isFence(lines->second));
}

std::optional<HeadingJoin> headingJoin(const QTextCursor &caret, bool backward)
{
    const auto lines = linesAtBreak(caret, backward);
    if (!lines || LongLineSlices::showsAsItStands(lines->first) || LongLineSlices::showsAsItStands(lines->second))
        return std::nullopt;
    const std::optional<int> upperLevel = NotesMarkdownWriter::headingLevel(lines->first);
    const auto quote = [](const QTextBlock &block) { return ShownLine::of(block).kind() == ShownLine::Kind::Quote; };
    if (upperLevel == NotesMarkdownWriter::headingLevel(lines->second)
        && (!quote(lines->first) || quote(lines->second)))
        return std::nullopt;
    return HeadingJoin{lines->second.length() - 1, upperLevel};
}

std::optional<OwnLine> besideRuleOrFence(const QTextCursor &caret, const QString &markdown)
{
    if (caret.hasSelection() || markdown.isEmpty() || !SelectionMarkdown::isRuleOrFence(caret.block()))
        return std::nullopt;
    if (caret.atBlockStart())
        return OwnLine{markdown + u'\n', std::nullopt};
    QTextCursor end = caret;
    end.movePosition(QTextCursor::EndOfBlock);
    return OwnLine{u'\n' + markdown, end};
}

} // namespace LineBreakEditing
