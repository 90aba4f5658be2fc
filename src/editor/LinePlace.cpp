#include "LinePlace.h"

#include "BodyLineMap.h"
#include "EditorText.h"
#include "LongLineSlices.h"
#include "SelectionMarkdown.h"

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

LinePlace::LinePlace(const QTextDocument *document, int position, bool fromEnd, bool linesFromEnd)
    : m_fromEnd(fromEnd), m_linesFromEnd(linesFromEnd)
{
    const QTextBlock block = document->findBlock(position);
    const int line = BodyLineMap::lineNumber(block);
    m_lines = m_linesFromEnd ? lastLineNumber(document) - line : line;
    m_size = sizeAt(document, position, BodyLineMap::lineStart(block).position(),
                    EditorText::lineTextEnd(BodyLineMap::lineEnd(block)), LongLineSlices::showsAsItStands(block));
}

// The characters shown, or the Markdown written, between the line's start (or end) and position.
qsizetype LinePlace::sizeAt(const QTextDocument *document, int position, int lineStart, int lineEnd,
                            bool asItStands) const
{
    if (asItStands)
        return (m_fromEnd ? BodyLineMap::ofRange(document, position, lineEnd)
                          : BodyLineMap::ofRange(document, lineStart, position))
            .text()
            .size();
    const SelectionMarkdown::LineParts parts = SelectionMarkdown::around(document, position);
    return m_fromEnd ? parts.after.size() : parts.before.size();
}

int LinePlace::position(const QTextDocument *document) const
{
    const QTextBlock line = lineAt(document, m_lines, m_linesFromEnd);
    const int start = line.position();
    const int end = EditorText::lineTextEnd(BodyLineMap::lineEnd(line));
    // A line shown as it stands holds its Markdown's characters: a place named by one measure is found by the
    // other where the change read the line again otherwise (a long line left short by a cut is styled now).
    if (LongLineSlices::showsAsItStands(line)) {
        const BodyLineMap shown = BodyLineMap::ofRange(document, start, end);
        const qsizetype size = shown.text().size();
        return shown.toDocument(m_fromEnd ? size - std::min(m_size, size) : std::min(m_size, size));
    }
    // The first position with as much of the line's Markdown before it, or as little after it: the measure
    // grows from the line's start to its end (or the other way), and objects that write nothing (pills without
    // a value) leave it as it was, so the place goes before them.
    int low = start;
    int high = end;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const qsizetype size = sizeAt(document, middle, start, end, false);
        if (m_fromEnd ? size <= m_size : size >= m_size)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}
