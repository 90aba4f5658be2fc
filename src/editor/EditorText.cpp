#include "EditorText.h"

#include <QTextCursor>
#include <QTextDocument>

namespace EditorText {

int length(const QTextDocument *document)
{
    return qMax(0, document->characterCount() - 1);
}

QTextCharFormat charFormatAt(const QTextBlock &block, int position)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    return {};
}

QTextCharFormat charFormatAt(const QTextDocument *document, int position)
{
    if (position < 0 || position >= length(document))
        return {};
    return charFormatAt(document->findBlock(position), position);
}

Range lineRange(const QTextBlock &block)
{
    const bool last = !block.next().isValid();
    return {block.position(), block.length() - (last ? 1 : 0)};
}

int lineTextEnd(const QTextBlock &block)
{
    return block.position() + block.length() - 1;
}

void changeFormats(QTextDocument *document, int from, int to, const std::function<void(QTextCharFormat &)> &change)
{
    struct Run
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = qMax(from, fragment.position());
            const int end = qMin(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            QTextCharFormat format = fragment.charFormat();
            const QTextCharFormat before = format;
            change(format);
            if (format != before)
                runs.append({start, end, format});
        }
    }
    QTextCursor cursor(document);
    for (const Run &run : std::as_const(runs)) {
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

void forEachObject(const QTextBlock &block, const std::function<void(int, const QTextCharFormat &)> &visit)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isCharFormat() || format.objectType() == QTextFormat::NoObject)
            continue;
        const QString text = fragment.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == ObjectCharacter)
                visit(fragment.position() + int(i), format);
        }
    }
}

} // namespace EditorText
