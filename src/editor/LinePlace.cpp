#include "LinePlace.h"

#include "BodyLineMap.h"
#include "EditorText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace {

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

} // namespace

LinePlace LinePlace::beforeChange(const QTextDocument *document, int position)
{
    return LinePlace(document, position, false);
}

LinePlace LinePlace::afterChange(const QTextDocument *document, int position)
{
    return LinePlace(document, position, true);
}

LinePlace::LinePlace(const QTextDocument *document, int position, bool fromEnd) : m_fromEnd(fromEnd)
{
    const QTextBlock block = document->findBlock(position);
    const int start = BodyLineMap::lineStart(block).position();
    const int end = EditorText::lineTextEnd(BodyLineMap::lineEnd(block));
    const int line = BodyLineMap::lineNumber(block);
    m_lines = m_fromEnd ? lastLineNumber(document) - line : line;
    m_shown = m_fromEnd ? BodyLineMap::ofRange(document, position, end).text().size()
                        : BodyLineMap::ofRange(document, start, position).text().size();
}

int LinePlace::position(const QTextDocument *document) const
{
    const QTextBlock line = lineAt(document, m_lines, m_fromEnd);
    const int start = line.position();
    const int end = EditorText::lineTextEnd(BodyLineMap::lineEnd(line));
    const BodyLineMap shown = BodyLineMap::ofRange(document, start, end);
    const qsizetype size = shown.text().size();
    const qsizetype offset = m_fromEnd ? size - std::min(m_shown, size) : std::min(m_shown, size);
    return shown.toDocument(offset);
}
