#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

namespace {

// The offset of the index-th boundary in part, or -1 when part holds fewer.
// Unless part is the whole text, its end is no real boundary and is not counted.
qsizetype boundary(QStringView part, bool whole, qsizetype index)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part.data(), part.size());
    qsizetype offset = 0;
    for (qsizetype i = 0; i < index; ++i) {
        offset = finder.toNextBoundary();
        if (offset < 0 || (!whole && offset >= part.size()))
            return -1;
    }
    return offset;
}

} // namespace

qsizetype leftSize(const QString &text, qsizetype n)
{
    n = qMax<qsizetype>(n, 0);
    if (text.size() <= n)
        return text.size(); // every character takes at least one unit
    // The boundary finder reads all it is given: a window about twice the
    // characters wanted, grown in the rare case it holds fewer of them, reads
    // a long text only about as far as the cut.
    for (qsizetype window = 2 * (n + 1);; window *= 2) {
        const bool whole = window >= text.size();
        qsizetype end = whole ? text.size() : window;
        if (!whole && text.at(end - 1).isHighSurrogate())
            --end; // never end inside a surrogate pair
        const qsizetype offset = boundary(QStringView(text).first(end), whole, n);
        if (offset >= 0)
            return offset;
        if (whole)
            return text.size();
    }
}

qsizetype count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() >= 0)
        ++n;
    return n;
}

QString mid(const QString &text, qsizetype position, qsizetype n)
{
    const qsizetype begin = leftSize(text, position);
    if (n < 0)
        return text.mid(begin);
    const qsizetype end = leftSize(text, qMax<qsizetype>(position, 0) + n);
    return text.mid(begin, end - begin);
}

QString left(const QString &text, qsizetype n)
{
    return mid(text, 0, qMax<qsizetype>(n, 0));
}

QString right(const QString &text, qsizetype n)
{
    return mid(text, qMax<qsizetype>(count(text) - n, 0));
}

} // namespace Graphemes
