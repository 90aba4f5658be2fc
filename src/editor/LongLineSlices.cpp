#include "LongLineSlices.h"

#include "BodyLineMap.h"
#include "EditorAttributes.h"
#include "TextStandIns.h"

#include <QTextBlock>
#include <QTextCursor>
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

} // namespace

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
    return format.boolProperty(EditorAttribute::PlainLine) || format.boolProperty(EditorAttribute::CodeBlock)
        || continuesLine(block) || continuesLine(block.next());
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
