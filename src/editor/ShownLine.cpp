#include "ShownLine.h"

#include "editor/CheckboxAttachment.h"
#include "editor/DrawnTableLine.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorText.h"
#include "editor/LongLineSlices.h"
#include "editor/MediaLines.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"

#include <algorithm>

namespace {

bool holdsCheckbox(const QTextBlock &block)
{
    bool found = false;
    EditorText::forEachObject(
        block, [&](int, const QTextCharFormat &format) { found = found || CheckboxAttachment::isCheckbox(format); });
    return found;
}

// Whether a character's look is one the note writes as no markup: a style (code, bold, italic, strikethrough) or a
// link is markup around the characters it is on.
bool looksPlain(const QTextCharFormat &format)
{
    if (format.boolProperty(EditorAttribute::RuleDrawing))
        return true;
    return !(format.isAnchor() && !format.anchorHref().isEmpty()) && !EditorFormats::isCode(format)
        && format.fontWeight() < QFont::DemiBold && !format.fontItalic() && !format.fontStrikeOut();
}

// A line of the rule's characters and spaces alone, in no style: the note reads it as a rule.
bool isRuleText(const QTextBlock &block, const QString &text)
{
    using LineKinds::RuleBar;
    if (!text.contains(RuleBar)
        || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == RuleBar || c == u' '; }))
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!looksPlain(it.fragment().charFormat()))
            return false;
    }
    return true;
}

} // namespace

ShownLine ShownLine::of(const QTextBlock &block)
{
    ShownLine line;
    line.m_block = block;
    if (!block.isValid())
        return line;
    const QTextBlockFormat format = block.blockFormat();
    if (LineKinds::isCode(block)) {
        line.m_kind = Kind::Code;
        return line;
    }
    if (LongLineSlices::showsAsItStands(block)) {
        line.m_kind = Kind::LongLine;
        return line;
    }
    if (DrawnTableLine::isDrawn(block)) {
        line.m_kind = format.intProperty(EditorAttribute::TableRow) == int(EditorAttribute::TableRowKind::Separator)
            ? Kind::TableSeparator
            : Kind::TableRow;
        return line;
    }
    if (MediaLines::holdsMedia(block) || MediaLines::holdsMarkerText(block)) {
        line.m_kind = Kind::Media;
        return line;
    }
    const QString text = block.text();
    if (text.contains(EditorText::ObjectCharacter) && holdsCheckbox(block)) {
        line.m_kind = Kind::Task;
        return line;
    }
    if (LineKinds::isHeading(block)) {
        line.m_kind = Kind::Heading;
        return line;
    }
    if (isRuleText(block, text)) {
        line.m_kind = Kind::Rule;
        return line;
    }
    if (const Kind marked = LineKinds::markedKind(text); marked != Kind::Body) {
        line.m_kind = marked;
        line.m_markLength = LineKinds::markLength(text);
        // A space of a link's text or of a code span after the mark is the item's text ("- [ ](https://e.org)").
        for (int at = 1; at < line.m_markLength; ++at) {
            const QTextCharFormat character = EditorText::charFormatAt(block, block.position() + at);
            if (character.isAnchor() || character.boolProperty(EditorAttribute::CodeSpan)) {
                line.m_markLength = at;
                break;
            }
        }
        return line;
    }
    // A number typed in a style (struck through, bold, in a link) is text: the note writes the style's marks before
    // it and reads the line back as text.
    if (NoteBodyFormat::numberedPrefixLength(text) > 0
        && NoteBodyFormat::lineKind(NotesMarkdownWriter::markdownLine(block)) == NoteBodyFormat::LineKind::Numbered)
        line.m_kind = Kind::Numbered;
    return line;
}

int ShownLine::prefixLength() const
{
    switch (m_kind) {
    case Kind::Bullet:
    case Kind::Quote: return m_markLength;
    case Kind::Numbered: return int(NoteBodyFormat::numberedPrefixLength(m_block.text()));
    case Kind::Task: {
        const QString text = m_block.text();
        if (!text.startsWith(EditorText::ObjectCharacter))
            return 0;
        return LineKinds::checkboxLength(text.size() > 1 ? text[1] : QChar());
    }
    default: return 0;
    }
}

bool ShownLine::breaksNumber(int from, int to) const
{
    const int number = m_kind == Kind::Numbered ? prefixLength() : 0;
    if (from < 0 || from >= number || to <= from || (from == 0 && to >= number))
        return false;
    QString left = m_block.text();
    left.remove(from, to - from);
    return NoteBodyFormat::numberedPrefixLength(left) != number - (std::min(to, number) - from);
}

bool ShownLine::isDrawn(int positionInBlock) const
{
    if (positionInBlock < 0 || positionInBlock >= m_block.length() - 1)
        return false;
    switch (m_kind) {
    case Kind::Bullet:
    case Kind::Quote: return positionInBlock < m_markLength;
    case Kind::Rule:
    case Kind::TableSeparator: return true;
    case Kind::TableRow: {
        const std::optional<DrawnTableLine> row = DrawnTableLine::of(m_block);
        // Padding and bars: a place beside the character is moved to a cell's text.
        const int position = m_block.position() + positionInBlock;
        return row && (row->snapped(position) != position || row->snapped(position + 1) != position + 1);
    }
    default: return false;
    }
}

bool ShownLine::takesCharacterStyles() const
{
    switch (m_kind) {
    case Kind::Code:
    case Kind::LongLine:
    case Kind::TableRow:
    case Kind::TableSeparator:
    case Kind::Rule:
    case Kind::Media:
    case Kind::Quote: return false;
    default: return true;
    }
}

bool ShownLine::takesLineStyle() const
{
    switch (m_kind) {
    case Kind::Body:
    case Kind::Heading:
    case Kind::Quote:
    case Kind::Bullet:
    case Kind::Numbered: return true;
    default: return false;
    }
}

bool ShownLine::takesListPrefix() const
{
    return takesLineStyle() || m_kind == Kind::Task;
}
