#include "TextStandIns.h"

#include "EditorAttributes.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace TextStandIns {

namespace {

struct Pair
{
    char16_t original;
    char16_t standIn;
};

// needsStandIn() names the same originals on its own, so a new pair must go in both places. Each
// pair swaps one UTF-16 unit for one, which keeps lengths and positions.
constexpr Pair pairs[] = {
    {u'\r', 0xE00D},
    {0x2029, 0xE029},
    {0xFDD0, 0xEDD0},
    {0xFDD1, 0xEDD1},
};

} // namespace

bool needsStandIn(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

bool holdsAny(QStringView text)
{
    for (QChar c : text) {
        if (needsStandIn(c))
            return true;
    }
    return false;
}

QChar standIn(QChar c)
{
    for (const Pair &pair : pairs) {
        if (c.unicode() == pair.original)
            return QChar(pair.standIn);
    }
    return c;
}

void insert(QTextCursor &cursor, const QString &text, const QTextCharFormat &format)
{
    if (!holdsAny(text)) {
        cursor.insertText(text, format);
        return;
    }
    QTextCharFormat marked = format;
    marked.setProperty(EditorAttribute::StandIn, true);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!needsStandIn(text[i]))
            continue;
        // "a\rb" goes in as "a" in format, U+E00D marked, then "b" in format.
        if (i > start)
            cursor.insertText(text.mid(start, i - start), format);
        cursor.insertText(QString(standIn(text[i])), marked);
        start = i + 1;
    }
    if (start < text.size())
        cursor.insertText(text.mid(start), format);
}

QString restored(QStringView markedText)
{
    QString text = markedText.toString();
    restore(text.data(), text.size());
    return text;
}

void restore(QChar *markedText, qsizetype length)
{
    for (QChar *c = markedText; c != markedText + length; ++c) {
        for (const Pair &pair : pairs) {
            if (c->unicode() == pair.standIn)
                *c = QChar(pair.original);
        }
    }
}

QString writtenBetween(const QTextDocument *document, int from, int to)
{
    QString text;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the range: one at 10 of length 5, asked for 12 to 20, gives 12
            // to 15, so mid(2, 3).
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            QString piece = fragment.text().mid(start - fragment.position(), end - start);
            if (fragment.charFormat().boolProperty(EditorAttribute::StandIn))
                restore(piece.data(), piece.size());
            // Block ends belong to no fragment, so lines are joined without a break.
            text += piece.remove(QChar::ObjectReplacementCharacter);
        }
    }
    return text;
}

} // namespace TextStandIns
