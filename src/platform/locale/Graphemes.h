#pragma once

#include <QString>

// Text measured and cut in user-perceived characters (grapheme clusters), so
// that an emoji with its modifiers or a letter with its accents counts as one
// and is never split.
namespace Graphemes {

qsizetype count(const QString &text);
// The UTF-16 length of the first n characters (the whole text's when it has
// fewer); reads the text only about as far as those characters.
qsizetype leftSize(const QString &text, qsizetype n);
// The first n characters; the whole text when it has fewer.
QString left(const QString &text, qsizetype n);
// The last n characters; the whole text when it has fewer.
QString right(const QString &text, qsizetype n);
// n characters from the character at position (to the end when n < 0).
QString mid(const QString &text, qsizetype position, qsizetype n = -1);

} // namespace Graphemes
