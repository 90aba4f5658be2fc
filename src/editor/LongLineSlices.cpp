#include "LongLineSlices.h"

#include "BodyLineMap.h"
#include "EditBlock.h"
#include "EditorAttributes.h"
#include "LineKinds.h"
#include "TextStandIns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Characters that belong to the one before them: a cut before one would
// show a mark or a half pair on its own.
bool bindsToPrevious(QChar c)
{
    if (c.isLowSurrogate())
        return true;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: break;
    }
    return c.unicode() == 0x200D; // zero width joiner
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// How far the cut between the pieces above and below goes to stand after a blank, as a reading cuts the line: the
// number of the last characters of above that go onto below (positive), or of the first characters of below that
// go onto above (negative); 0 where the cut stands beside a blank already, or none is near. An empty piece below
// (an edit took all of it) takes the word that ends above, as a cut after a blank would.
qsizetype cutShift(QStringView above, QStringView below)
{
    if (above.isEmpty() || isBlank(above.back()) || (!below.isEmpty() && isBlank(below.front())))
        return 0;
    const qsizetype near = LongLineSlices::PieceLength / 4;
    for (qsizetype at = above.size() - 1; at > 0 && above.size() - at <= near; --at) {
        if (isBlank(above[at - 1]))
            return above.size() - at;
    }
    for (qsizetype at = 1; at < below.size() && at <= near; ++at) {
        if (isBlank(below[at - 1]))
            return -at;
    }
    return 0;
}

// Moves the characters from..to of one block, with their formats, to position into of another (outside them).
void moveCharacters(QTextDocument *document, int from, int to, int into)
{
    QTextCursor cursor(document);
    cursor.setPosition(into);
    const QTextBlock block = document->findBlock(from);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start < end)
            cursor.insertText(fragment.text().mid(start - fragment.position(), end - start), fragment.charFormat());
    }
    const int moved = to - from;
    cursor.setPosition(into < from ? from + moved : from);
    cursor.setPosition(into < from ? to + moved : to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

bool LongLineSlices::keepCutsBetweenWords(QTextCursor &caret, int from, int to)
{
    QTextDocument *document = caret.document();
    if (!document)
        return false;
    std::optional<EditBlock> step;
    const QTextBlock last = document->findBlock(to);
    int lastNumber = (last.isValid() ? last : document->lastBlock()).blockNumber() + 1;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.blockNumber() <= lastNumber;
         block = block.next()) {
        if (!continuesLine(block))
            continue;
        const QTextBlock above = block.previous();
        const qsizetype shift = cutShift(above.text(), block.text());
        if (shift == 0)
            continue;
        if (!step)
            step.emplace(document, EditBlock::JoinPrevious);
        // The moved characters keep the caret where it stood among them
        const int cut = block.position();
        const int movedFrom = shift > 0 ? cut - 1 - int(shift) : cut;
        const int movedTo = shift > 0 ? cut - 1 : cut - int(shift);
        const int movedInto = shift > 0 ? cut - int(shift) : cut - 1;
        // (a place at the edge of the moved characters stays on the side of the cut away from them).
        const auto placed = [&](int at) {
            const bool among = shift > 0 ? at > movedFrom && at <= movedTo : at >= movedFrom && at < movedTo;
            return among ? movedInto + (at - movedFrom) : at;
        };
        const int anchor = placed(caret.anchor());
        const int position = placed(caret.position());
        moveCharacters(document, movedFrom, movedTo, shift > 0 ? cut : cut - 1);
        // A word moved into an empty piece meets the piece below it: that cut is looked at too.
        if (block.length() - 1 == shift && block.blockNumber() == lastNumber)
            ++lastNumber;
        caret.setPosition(anchor);
        caret.setPosition(position, QTextCursor::KeepAnchor);
    }
    return step.has_value();
}

bool LongLineSlices::isEmptyFirstPiece(const QTextBlock &block)
{
    return block.isValid() && block.length() == 1 && !continuesLine(block) && continuesLine(block.next());
}

bool LongLineSlices::holdsLongLine(QStringView body)
{
    if (!isLong(body))
        return false;
    for (qsizetype start = 0; start < body.size();) {
        qsizetype end = body.indexOf(u'\n', start);
        if (end < 0)
            end = body.size();
        if (end - start > LongLineLength)
            return true;
        start = end + 1;
    }
    return false;
}

qsizetype LongLineSlices::pieceEnd(QStringView line, qsizetype from)
{
    const qsizetype size = line.size();
    if (size - from <= PieceLength)
        return size;
    const qsizetype limit = from + PieceLength;
    // After the last space of the piece's last quarter, as wrapping would cut.
    for (qsizetype at = limit; at > limit - PieceLength / 4; --at) {
        if (line[at - 1] == u' ' || line[at - 1] == u'\t')
            return at;
    }
    qsizetype at = limit;
    while (at > from + 1 && bindsToPrevious(line[at]))
        --at;
    return at > from + 1 ? at : limit;
}

bool LongLineSlices::continuesLine(const QTextBlock &block)
{
    return block.isValid() && block.blockNumber() > 0
        && block.charFormat().boolProperty(EditorAttribute::ContinuesLine);
}

void LongLineSlices::markContinuation(QTextCharFormat &lineBreakFormat)
{
    lineBreakFormat.setProperty(EditorAttribute::ContinuesLine, true);
}

bool LongLineSlices::showsAsItStands(const QTextBlock &block)
{
    if (!block.isValid())
        return false;
    const QTextBlockFormat format = block.blockFormat();
    return format.boolProperty(EditorAttribute::PlainLine) || LineKinds::isCode(format) || continuesLine(block)
        || continuesLine(block.next());
}

void LongLineSlices::insertAsItStands(QTextCursor &cursor, QStringView text)
{
    // The line's last piece has the spacing below a line; the pieces above it stand close.
    const QTextBlockFormat line = BodyLineMap::lineEnd(cursor.block()).blockFormat();
    QTextBlockFormat piece = line;
    piece.setBottomMargin(0);
    const QTextCharFormat characters = EditorAttribute::typingFormat(cursor.charFormat());
    QTextCharFormat continuation = characters;
    markContinuation(continuation);
    bool first = true;
    for (const QStringView pastedLine : text.split(u'\n')) {
        if (!std::exchange(first, false)) {
            cursor.setBlockFormat(line);
            cursor.insertBlock(line, characters);
        }
        for (qsizetype from = 0; from < pastedLine.size();) {
            if (from > 0) {
                cursor.setBlockFormat(piece);
                cursor.insertBlock(line, continuation);
            }
            const qsizetype end = pieceEnd(pastedLine, from);
            // A lone "\r" is a character of the line, as the note reads it.
            TextStandIns::insert(cursor, pastedLine.sliced(from, end - from).toString(), characters);
            from = end;
        }
    }
    cursor.setBlockFormat(continuesLine(cursor.block().next()) ? piece : line);
}
