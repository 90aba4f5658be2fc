#include "RuleEditing.h"

#include "editor/DrawnTableLine.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorText.h"
#include "editor/LongLineSlices.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace RuleEditing {

namespace {

constexpr QChar ruleCharacter(0x2500); // ─

// Empties the rule's line: the line stays, a body line.
void emptyRule(QTextCursor &caret, const QTextBlock &rule, const EditorFormats &formats)
{
    const EditBlock step(caret);
    QTextCursor line(rule);
    line.setPosition(EditorText::lineTextEnd(rule), QTextCursor::KeepAnchor);
    line.removeSelectedText();
    line.setBlockFormat(formats.bodyBlock());
    line.setBlockCharFormat(formats.body());
    caret.setPosition(line.position());
    caret.setCharFormat(formats.body());
}

// Removes the rule's line with the line break between it and the line beside it, which keeps its own formats.
void removeRule(QTextCursor &caret, const QTextBlock &rule, const QTextBlock &beside)
{
    const EditBlock step(caret);
    const bool besideBelow = rule.next() == beside;
    QTextCursor gone(caret.document());
    gone.setPosition(besideBelow ? rule.position() : EditorText::lineTextEnd(beside));
    gone.setPosition(besideBelow ? beside.position() : EditorText::lineTextEnd(rule), QTextCursor::KeepAnchor);
    const int start = gone.selectionStart();
    gone.removeSelectedText();
    caret.setPosition(besideBelow ? start : EditorText::lineTextEnd(caret.document()->findBlock(start)));
}

} // namespace

bool isRule(const QTextBlock &block)
{
    if (!block.isValid() || block.length() <= 1 || DrawnTableLine::isDrawn(block)
        || LongLineSlices::showsAsItStands(block))
        return false;
    const QString text = block.text();
    return text.contains(ruleCharacter)
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == ruleCharacter || c == u' '; });
}

bool takeWholeRule(QTextCursor &caret, bool backward, const EditorFormats &formats)
{
    if (caret.hasSelection())
        return false;
    const QTextBlock block = caret.block();
    const bool atEdge = backward ? caret.atBlockStart() : caret.atBlockEnd();
    if (!atEdge) {
        if (!isRule(block))
            return false;
        emptyRule(caret, block, formats);
        return true;
    }
    // The line break: the rule beside it goes whole, unless the other line is empty (the key takes that line).
    const QTextBlock other = backward ? block.previous() : block.next();
    if (!other.isValid() || block.length() <= 1 || other.length() <= 1)
        return false;
    if (isRule(other)) {
        removeRule(caret, other, block);
        return true;
    }
    if (isRule(block)) {
        removeRule(caret, block, other);
        return true;
    }
    return false;
}

} // namespace RuleEditing
