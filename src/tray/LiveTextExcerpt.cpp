#include "LiveTextExcerpt.h"

#include <QTextBoundaryFinder>

namespace LiveTextExcerpt {

namespace {

bool isPlainAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7f;
}

// A position at or before from where a grapheme boundary lies whatever comes
// before it: between two printable ASCII characters. 0 when there is none.
qsizetype safeStartAtOrBefore(const QString &text, qsizetype from)
{
    qsizetype start = from;
    while (start > 0 && !(isPlainAscii(text.at(start - 1)) && isPlainAscii(text.at(start))))
        --start;
    return start;
}

} // namespace

QString of(const QString &text, int length)
{
    qsizetype window = qsizetype(length) * 4 + 16;
    for (;;) {
        const qsizetype start = text.size() > window ? safeStartAtOrBefore(text, text.size() - window) : 0;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + start, text.size() - start);
        finder.toEnd();
        qsizetype position = text.size() - start;
        int counted = 0;
        while (counted < length && position > 0) {
            position = finder.toPreviousBoundary();
            ++counted;
        }
        if (position > 0 || (counted == length && start > 0))
            return QStringLiteral("...") + text.mid(start + position);
        if (start == 0)
            return text;
        window *= 2; // the window held fewer characters than asked for
    }
}

} // namespace LiveTextExcerpt
