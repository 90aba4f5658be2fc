#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

namespace {

// The UTF-16 offset where the character with the given index begins; the
// text's length when the index lies at or beyond its end.
qsizetype offsetOf(const QString &text, qsizetype index)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype offset = 0;
    for (qsizetype i = 0; i < index && offset >= 0; ++i)
        offset = finder.toNextBoundary();
    return offset < 0 ? text.size() : offset;
}

} // namespace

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
    const qsizetype begin = offsetOf(text, qMax<qsizetype>(position, 0));
    if (n < 0)
        return text.mid(begin);
    const qsizetype end = offsetOf(text, qMax<qsizetype>(position, 0) + n);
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
