#pragma once

#include <QString>

// Cuts in user-perceived characters that look at no more of a text than the
// cut needs: a 1 MB attachment cut at 6000 characters is read only about as
// far as its 6001st character. A flag or a joined emoji is never split.
namespace GraphemeCut {

struct Prefix
{
    qsizetype length = 0; // UTF-16 length of the first `limit` characters
    bool more = false;    // whether characters follow them
};

Prefix prefix(const QString &text, qsizetype limit);
// The first `limit` characters.
QString left(const QString &text, qsizetype limit);
// Whether the text has more than `limit` characters.
bool isLonger(const QString &text, qsizetype limit);
// The number of characters, counted up to limit + 1.
qsizetype countUpTo(const QString &text, qsizetype limit);

} // namespace GraphemeCut
