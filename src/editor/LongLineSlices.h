#pragma once

#include <QString>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;

// A body line too long to be laid out as one paragraph (a log pasted as one
// line, a word of millions of letters) is shown as it stands, without its
// Markdown styles, cut for the screen into pieces of a few thousand
// characters, one block each. The cuts exist only on screen: every piece
// after the first carries the ContinuesLine mark on its line break (the
// block's character format), and the writer joins such a block to the one
// above without a line break, so the line is written back exactly as it
// was read, plus what the user typed into it. A line break the user types
// is an ordinary one (new lines never carry the mark). Pieces end after a
// space where one is near, never inside a surrogate pair or before a
// combining mark. BodyLineMap reads lines and text across the cuts.
class LongLineSlices
{
public:
    // Lines longer than this (in UTF-16 units) are shown in pieces.
    static constexpr qsizetype LongLineLength = 10000;
    // The longest piece.
    static constexpr qsizetype PieceLength = 2000;

    static bool isLong(QStringView line) { return line.size() > LongLineLength; }
    // Whether a body holds a line that is shown in pieces.
    static bool holdsLongLine(QStringView body);

    // Where the piece of line that begins at from ends (after its last character).
    static qsizetype pieceEnd(QStringView line, qsizetype from);

    // Whether the block goes on the line of the block above: no line break between them.
    static bool continuesLine(const QTextBlock &block);
    // The character format of a piece's line break.
    static void markContinuation(QTextCharFormat &lineBreakFormat);

    // Whether the block shows a line as it stands, to be written back as its
    // characters read: a piece of a long line, a row of a table too large to
    // draw, a line of a code block.
    static bool showsAsItStands(const QTextBlock &block);
    // Puts text in at the cursor the way such a line holds it: without
    // styles, each line break a real one, a stretch longer than a piece cut
    // for the screen. Markdown in it stays the characters it is.
    static void insertAsItStands(QTextCursor &cursor, QStringView text);

    // Puts the screen's cuts that an edit left inside a word (a space deleted before a cut, letters typed at a
    // piece's end) back between words, as a reading of the line cuts it, in the lines from the one holding position
    // from to the one holding position to: the word goes whole onto one piece, in a step joined to the edit on the
    // undo stack. caret keeps its place in the text. True when a cut moved.
    static bool keepCutsBetweenWords(QTextCursor &caret, int from, int to);
    // Whether the block is an empty first piece of a long line (a drag took all its characters).
    static bool isEmptyFirstPiece(const QTextBlock &block);
};
