#pragma once

class QTextCursor;

// A link's brackets typed before words stay text until the user closes the link. "[tea](" typed before
// "02-19)" would read as a link whose address is the words after it, up to a ")" of the line nobody typed for it:
// the "(" typed right after the "]" is marked (EditorAttribute::LinkOpenedAsText), so that the writer keeps the
// line's "](" text, and the line shows and stores the characters typed. A ")" typed on the line closes the link:
// the mark goes, and the line reads as the link the user wrote.
class TypedLinkOpening
{
public:
    // After a key that put in the character before the caret (the edited stretch from from to to): marks a link's
    // "(" typed before words, or takes the marks of the line off at a ")" typed. One step with the key on the undo
    // stack. True when a mark changed.
    static bool keep(const QTextCursor &caret, int from, int to);
};
