#pragma once

#include <QTextCursor>

class EditorFormats;

// Editing at a horizontal rule. The rule's line of "─" is one object to the
// keys, as a picture is: Backspace or Delete that reaches one of its
// characters, or the line break between it and a line that holds something,
// takes the whole rule. Taken a character at a time, what was left would
// still be a rule in the note but drawn shorter, and a line joined to it
// would be written as a table's row.
namespace RuleEditing {

// Whether the block is a drawn rule: a line of "─" alone.
bool isRule(const QTextBlock &block);

// Takes the rule that Backspace (backward) or Delete with the caret (no selection) would take a part of, in one
// edit block, and leaves the caret where the key left it. False, and nothing done, when no rule is reached.
bool takeWholeRule(QTextCursor &caret, bool backward, const EditorFormats &formats);

} // namespace RuleEditing
