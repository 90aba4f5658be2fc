#include "GraphemeCut.h"

#include <QTextBoundaryFinder>

namespace GraphemeCut {

namespace {

struct Scan
{
    qsizetype count = 0;
    qsizetype cutAt = 0; // after `limit` characters
};

// Counts the characters of part up to limit + 1. Unless part is the whole
// text, its end is no real boundary and is not counted.
Scan scan(QStringView part, bool whole, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part.data(), part.size());
    Scan result;
    qsizetype offset = 0;
    while ((offset = finder.toNextBoundary()) >= 0) {
        if (!whole && offset >= part.size())
            break;
        ++result.count;
        if (result.count == limit)
            result.cutAt = offset;
        if (result.count > limit)
            break;
    }
    return result;
}

} // namespace

Prefix prefix(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return {0, !text.isEmpty()};
    if (text.size() <= limit)
        return {text.size(), false}; // every character takes at least one unit
    for (qsizetype window = 2 * (limit + 1);; window *= 2) {
        const bool whole = window >= text.size();
        qsizetype end = whole ? text.size() : window;
        if (!whole && text.at(end - 1).isHighSurrogate())
            --end; // never end inside a surrogate pair
        const Scan found = scan(QStringView(text).first(end), whole, limit);
        if (found.count > limit)
            return {found.cutAt, true};
        if (whole)
            return {text.size(), false};
    }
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
    const Prefix cut = prefix(text, limit);
    if (cut.more)
        return limit + 1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

} // namespace GraphemeCut
