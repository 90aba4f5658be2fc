#pragma once

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
// Undo puts the caret back where the block was opened: a block opens at the
// view's caret, or at the place it edits, never at a place of no meaning (the
// document's start), so the keys after an undo land where the undone edit was.
// Redo puts it at the end of the block's last change (keepPlaceAfter). Both
// are the document's own: no command tells the view where the caret goes.
//
// Work that must happen after the block has closed goes after the guard's
// scope, not after a hand-written end.
class EditBlock
{
public:
    enum Mode { New, JoinPrevious };

    // Opens the block at the cursor's position (where undo puts the caret back).
    explicit EditBlock(const QTextCursor &cursor, Mode mode = New) : m_cursor(cursor) { open(mode); }
    // Opens the block at position of the document, the place the block edits.
    EditBlock(QTextDocument *document, int position, Mode mode = New) : m_cursor(document)
    {
        m_cursor.setPosition(position);
        open(mode);
    }
    // Joins the step before, which keeps the place it was opened at (JoinPrevious: a new step needs a place).
    EditBlock(QTextDocument *document, Mode mode) : m_cursor(document)
    {
        Q_ASSERT(mode == JoinPrevious);
        open(mode);
    }
    ~EditBlock() { m_cursor.endEditBlock(); }

    // Undo puts the caret back where the block was opened only when the block's first change stands elsewhere: a
    // first change that removes characters right at that place would have undo put the caret after what it gives
    // back (on the line below, where a line break comes back). Called before that change, a change of nothing
    // elsewhere (another line's format, or a neighbouring character's, set again) comes first and keeps the place.
    void keepPlaceBefore(int firstChange)
    {
        const int place = m_cursor.position();
        if (firstChange != place)
            return;
        QTextBlock other = m_cursor.block();
        if (other.position() == place)
            other = other.previous().isValid() ? other.previous() : other.next();
        if (other.isValid() && other.position() != place) {
            QTextCursor(other).setBlockFormat(other.blockFormat());
            return;
        }
        // A note of one line: a character beside the place gets its own format again (a line of one character, the
        // caret before it: that character).
        const int characters = m_cursor.document()->characterCount() - 1;
        int beside = place > 0 ? place - 1 : place + 1;
        if (beside >= characters)
            beside = place;
        if (beside >= characters)
            return;
        QTextCursor character(m_cursor.document());
        character.setPosition(beside);
        character.setPosition(beside + 1, QTextCursor::KeepAnchor);
        character.setCharFormat(character.charFormat());
    }

    // Redo puts the caret at the end of the step's last change. A block that leaves the caret elsewhere (lines read
    // again: the end of those lines) ends with a change of nothing that ends at place. Inside a line the character
    // before it merges no format; at a line's start (the character before is a line break, whose format is the
    // line's own, so its change reaches into the line) a character is put in at place and taken out again. The
    // document tells its listeners of the block's changes as one, when it closes.
    void keepPlaceAfter(int place)
    {
        QTextDocument *document = m_cursor.document();
        if (place < 0 || place >= document->characterCount())
            return;
        QTextCursor character(document);
        character.setPosition(place);
        if (character.atBlockStart()) {
            character.insertText(QStringLiteral(" "), QTextCharFormat());
            character.deletePreviousChar();
            return;
        }
        character.setPosition(place - 1, QTextCursor::KeepAnchor);
        character.mergeCharFormat(QTextCharFormat());
    }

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
