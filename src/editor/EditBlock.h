#pragma once

#include <QTextCursor>

class QTextDocument;

// An edit block of a document, open for as long as the guard lives: all
// that is done to the document meanwhile, through any of its cursors, is
// one step on its undo stack and one change for its layout and listeners.
// The block closes when the guard goes out of scope, so an early return
// never leaves it open. Blocks nest; the document closes its step with the
// outermost one.
//
// JoinPrevious adds to the step before instead of making a new one (pill
// upkeep undoes with the key that caused it).
//
// Work that must happen after the block has closed goes after the guard's
// scope, not after a hand-written end.
class EditBlock
{
public:
    enum Mode { New, JoinPrevious };

    // Opens the block at the cursor's position (where undo puts the caret back).
    explicit EditBlock(const QTextCursor &cursor, Mode mode = New) : m_cursor(cursor) { open(mode); }
    // Opens the block at the start of the document.
    explicit EditBlock(QTextDocument *document, Mode mode = New) : m_cursor(document) { open(mode); }
    ~EditBlock() { m_cursor.endEditBlock(); }

    EditBlock(const EditBlock &) = delete;
    EditBlock &operator=(const EditBlock &) = delete;
    EditBlock(EditBlock &&) = delete;
    EditBlock &operator=(EditBlock &&) = delete;

private:
    void open(Mode mode)
    {
        if (mode == JoinPrevious)
            m_cursor.joinPreviousEditBlock();
        else
            m_cursor.beginEditBlock();
    }

    // A copy of its own: the caller's cursor may move, or go, while the block is open.
    QTextCursor m_cursor;
};
