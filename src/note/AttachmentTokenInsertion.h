#pragma once

#include <QString>
#include <optional>

// Where the line of a newly attached file goes in a note's text. The token
// comes as a block of its own, "\n\n" + token + "\n", always above the
// transcripts and never inside a line or another token.
namespace AttachmentTokenInsertion {

// The block that carries a token.
QString block(const QString &token);

// Inserts block into text at cursor (a UTF-16 offset; none appends it, after
// closing a code fence the text leaves open):
// the cursor is clamped to the text, moved past a token it falls inside,
// then on to the end of its line (of a table's last line, for a line of a
// table), and the block goes there. Where an empty
// line follows already (the block of a file dropped there before) or only
// the text's last line break, the block's own last line break is left out,
// so that cards dropped on one line stay one empty line apart. Returns where
// the inserted block's last line ends: the place for the next block of the
// same drop, so that it lands right below this one.
qsizetype insertBlock(const QString &block, QString &text, std::optional<int> cursor);

// The note text with the token's block put in by the cursor rule, into the
// body above the transcripts when the text has them (the result is then
// trimmed at both ends). blockEnd, when given, receives where the block's
// last line ends in the result (see insertBlock).
QString withToken(const QString &content, const QString &token, std::optional<int> cursor, int *blockEnd = nullptr);

} // namespace AttachmentTokenInsertion
