#pragma once

#include <QString>

class QColor;
class QTextCharFormat;
class QTextCursor;

// One line of a chat message with its inline Markdown applied: strong and
// plain emphasis, strike-through, code spans and links, read by Qt's
// Markdown reader. Whatever would make the line a block of its own there (a
// heading or list marker, a quote, a fence, a rule, a link definition) is
// kept as text, as is leading white space; raw HTML stays text.
namespace InlineMarkdown {

// Inserts the styled line at the cursor on top of base: emphasis adds weight
// or slant, code spans take the fixed font, links keep their address as the
// anchor and the link colour when one is given, an image shows its alt text.
// The line stays in the cursor's block (see keptInOneBlock).
void insert(QTextCursor &cursor, const QString &line, const QTextCharFormat &base, const QColor &linkColor);

// The text with each character a text document takes for a paragraph break
// ("\n", "\r", U+2029) made a line separator, and its frame marks (U+FDD0,
// U+FDD1) replacement characters: inserted, it stays one block.
QString keptInOneBlock(QString text);

// The line with its block-starting marker escaped, as the reader gets it.
QString guardBlockStart(const QString &line);

} // namespace InlineMarkdown
