/*
 * Turns a stretch of the editor's document into body text by taking out the line breaks that only
 * separate pieces of a long line, and converts between text offsets and document positions.
 * ofDocument and ofSelection both end in ofRange, which fills what the conversions share: the
 * text, its start position and the sorted offsets of the removed breaks. A map is a snapshot, so
 * after an edit to the document a new one has to be made.
 */
#include "BodyLineMap.h"

#include "EditorAttributes.h"
#include "LongLineSlices.h"
#include "TextStandIns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

QTextBlock BodyLineMap::lineStart(const QTextBlock &block)
{
    QTextBlock first = block;
    while (LongLineSlices::continuesLine(first))
        first = first.previous();
    return first;
}

QTextBlock BodyLineMap::lineEnd(const QTextBlock &block)
{
    QTextBlock last = block;
    // An invalid block ends the walk at once and comes back as it is.
    while (last.isValid() && LongLineSlices::continuesLine(last.next()))
        last = last.next();
    return last;
}

int BodyLineMap::lineNumber(const QTextBlock &block)
{
    if (!block.isValid())
        return -1;
    // Without pieces a block is a line, so the block number is the answer and the walk from the
    // document's start is saved.
    if (!mayHoldCuts(block.document()))
        return block.blockNumber();
    int line = -1;
    for (QTextBlock at = block.document()->begin(); at.isValid(); at = at.next()) {
        // A later piece does not count: blocks A, B, B's second piece and C get the numbers 0, 1,
        // 1 and 2.
        if (!LongLineSlices::continuesLine(at))
            ++line;
        if (at == block)
            break;
    }
    return line;
}

bool BodyLineMap::mayHoldCuts(const QTextDocument *document)
{
    if (!document)
        return false;
    // One format with the property is enough for true. That is a hint, not proof of a cut in a
    // given stretch, so ofRange still copes with finding no breaks.
    const QList<QTextFormat> formats = document->allFormats();
    return std::any_of(formats.cbegin(), formats.cend(),
                       [](const QTextFormat &format) { return format.boolProperty(EditorAttribute::ContinuesLine); });
}

BodyLineMap BodyLineMap::ofDocument(const QTextDocument *document)
{
    return ofRange(document, 0, document ? document->characterCount() - 1 : 0);
}

BodyLineMap BodyLineMap::ofSelection(const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return ofRange(nullptr, selection.position(), selection.position());
    return ofRange(selection.document(), selection.selectionStart(), selection.selectionEnd());
}

BodyLineMap BodyLineMap::ofRange(const QTextDocument *document, int start, int end)
{
    BodyLineMap map;
    map.m_start = start;
    if (!document)
        return map;
    // The character count includes the document's closing paragraph mark, which is not part of the
    // text.
    end = std::min(end, document->characterCount() - 1);
    if (end <= start)
        return map;
    QString raw;
    if (start == 0 && end == document->characterCount() - 1) {
        raw = document->toRawText();
    } else {
        // The cursor's constructor wants a non-const document; it only selects here and edits
        // nothing.
        QTextCursor range(const_cast<QTextDocument *>(document));
        range.setPosition(start);
        range.setPosition(end, QTextCursor::KeepAnchor);
        raw = range.selectedText();
    }
    if (!mayHoldCuts(document)) {
        map.m_text = std::move(raw);
        return map;
    }
    // The line break before a later piece of a long line sits just before the piece.
    QList<int> breaks;
    // The search begins at the block after the one holding start, because the break before that
    // first block lies outside the stretch.
    for (QTextBlock block = document->findBlock(start).next(); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (LongLineSlices::continuesLine(block))
            breaks.append(block.position() - 1 - start);
    }
    if (breaks.isEmpty()) {
        map.m_text = std::move(raw);
        return map;
    }
    // The breaks go out in place: a note of megabytes is not copied again.
    QChar *text = raw.data();
    qsizetype kept = breaks.constFirst();
    for (qsizetype k = 0; k < breaks.size(); ++k) {
        map.m_cuts.append(kept);
        const qsizetype from = breaks[k] + 1;
        const qsizetype to = k + 1 < breaks.size() ? breaks[k + 1] : raw.size();
        // The target lies before the source, so a forward copy may overlap. "abc", break, "def"
        // has its break at 3: "def" moves from 4 to 3 and the cut is recorded as 3.
        std::copy(text + from, text + to, text + kept);
        kept += to - from;
    }
    raw.truncate(kept);
    map.m_text = std::move(raw);
    return map;
}

int BodyLineMap::toDocument(qsizetype offset) const
{
    // Counts a cut at the offset itself too, so the result is the start of the later piece: with a
    // cut at 3, offset 3 gives position 4.
    const auto before = std::upper_bound(m_cuts.cbegin(), m_cuts.cend(), offset) - m_cuts.cbegin();
    return int(m_start + offset + before);
}

int BodyLineMap::toDocumentEnd(qsizetype offset) const
{
    // Leaves out a cut at the offset itself, so a stretch ending there stops before the break:
    // with a cut at 3, offset 3 gives position 3.
    const auto before = std::lower_bound(m_cuts.cbegin(), m_cuts.cend(), offset) - m_cuts.cbegin();
    return int(m_start + offset + before);
}

qsizetype BodyLineMap::fromDocument(int position) const
{
    const qsizetype relative = position - m_start;
    // The k-th cut's line break is at the document offset cut + k; count those before the position.
    qsizetype low = 0;
    qsizetype high = m_cuts.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (m_cuts[middle] + middle < relative)
            low = middle + 1;
        else
            high = middle;
    }
    // Positions outside the stretch go to its nearer end.
    return std::clamp<qsizetype>(relative - low, 0, m_text.size());
}

QString BodyLineMap::plainText() &&
{
    QString plain = std::move(m_text);
    // The cuts described the text that was just moved out.
    m_cuts.clear();
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if (u < QChar::Nbsp)
            continue;
        switch (u) {
        case QChar::Nbsp: c = u' '; break;
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // frame marks
        case 0xFDD1: c = u'\n'; break;
        default: TextStandIns::restore(&c, 1); break;
        }
    }
    return plain;
}
