#pragma once

#include "LineKinds.h"

#include <QTextBlock>

// A line of the editor's document as the editor shows it: the kind of line it is (LineKinds), and which of its
// characters are the editor's drawing rather than the note's text: a bullet's "•" or a quote's "┃" and the spaces
// after it, a rule's "─", a drawn table's bars, padding and separator line. The commands that change a line's kind, the
// keys that take a mark and the joins ask here, so that nothing the editor draws becomes the note's text, and a
// command that does not apply to a kind of line leaves it as it is.
class ShownLine
{
public:
    using Kind = LineKinds::Kind;

    static ShownLine of(const QTextBlock &block);

    Kind kind() const { return m_kind; }
    const QTextBlock &block() const { return m_block; }

    // The length of the drawn mark the line begins with: a bullet's or a quote's character and the spaces after
    // it (however many a key left there); 0 for any other line.
    int markLength() const { return m_markLength; }
    // The length of the list prefix a list command replaces: the drawn mark, a number with its ". ", a task's
    // checkbox with the space after it; 0 for any other line.
    int prefixLength() const;
    // Whether removing the characters [from, to) of the line (places in its block) takes a part of a numbered
    // item's number that leaves it none: its ".", the space after it, or its only digits. The number is the item's
    // mark: such a removal takes it whole. Taking some of several digits leaves the item another number.
    bool breaksNumber(int from, int to) const;
    // Whether the character at a place in the block is the editor's drawing and no text of the note.
    bool isDrawn(int positionInBlock) const;
    // Whether text put in beside the character at a place in the block takes its look: the note's text does, the
    // editor's drawing and a picture's, file's or video's line do not.
    bool lendsLook(int positionInBlock) const { return m_kind != Kind::Media && !isDrawn(positionInBlock); }

    // Whether the line is written as its characters, without styles (code, a long line).
    bool showsAsItStands() const { return m_kind == Kind::Code || m_kind == Kind::LongLine; }
    // Whether bold, italic, underline and strikethrough change the line's text: not where the note keeps its
    // characters without styles (code, a long line, a table's cells, a quote, whose look is its drawing) or the
    // line is all drawing (a rule, media).
    bool takesCharacterStyles() const;
    // Whether the heading and body styles change the line: its text stands on it as the note's text, in a font
    // of its own (not a task, a table's line, a rule, code, a long line or media).
    bool takesLineStyle() const;
    // Whether the checklist, bullet and numbered commands give the line their prefix in place of its own.
    bool takesListPrefix() const;

private:
    QTextBlock m_block;
    Kind m_kind = Kind::Body;
    int m_markLength = 0;
};
