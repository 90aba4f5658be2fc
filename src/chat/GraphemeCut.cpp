/*
 * Measures and cuts text by user-perceived characters, with prefix() as the shared basis of the
 * other functions.
 */
#include "GraphemeCut.h"

#include "platform/locale/Graphemes.h"

namespace GraphemeCut {

Prefix prefix(const QString &text, qsizetype limit)
{
    const qsizetype length = Graphemes::leftSize(text, limit);
    return {length, length < text.size()};
}

QString left(const QString &text, qsizetype limit)
{
    return text.left(prefix(text, limit).length);
}

bool isLonger(const QString &text, qsizetype limit)
{
    return prefix(text, limit).more;
}

qsizetype countUpTo(const QString &text, qsizetype limit)
{
    // With a limit of 3, five characters give 4 and two give 2; the full count runs only within
    // the limit.
    return prefix(text, limit).more ? limit + 1 : Graphemes::count(text);
}

} // namespace GraphemeCut
