#include "LongLineSlices.h"

#include "EditorAttributes.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

bool LongLineSlices::spansCut(const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return false;
    const QTextDocument *document = selection.document();
    const QTextBlock last = document->findBlock(selection.selectionEnd());
    for (QTextBlock block = document->findBlock(selection.selectionStart()).next();
         block.isValid() && block.blockNumber() <= last.blockNumber(); block = block.next()) {
        if (continuesLine(block))
            return true;
    }
    return false;
}

QString LongLineSlices::selectedText(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QString text;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && !continuesLine(block))
            text += u'\n';
        const int from = std::max(start, block.position());
        const int to = std::min(end, block.position() + block.length() - 1);
        if (to > from)
            text += block.text().mid(from - block.position(), to - from);
    }
    return text;
}
