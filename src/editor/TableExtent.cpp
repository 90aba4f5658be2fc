#include "TableExtent.h"

#include "EditorAttributes.h"
#include "NoteBodyFormat.h"
#include "NotesMarkdownWriter.h"

#include <QList>
#include <QStringList>

namespace TableExtent {

namespace {

bool isCode(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(EditorAttribute::CodeBlock);
}

bool isDrawnTable(const QTextBlock &block)
{
    return block.blockFormat().hasProperty(EditorAttribute::TableId);
}

// A block that may be a line of a table still written as text.
bool mayBeTypedTableLine(const QTextBlock &block)
{
    return block.isValid() && !isCode(block) && !isDrawnTable(block)
        && NoteBodyFormat::mayBeTableLine(NotesMarkdownWriter::markdownLine(block));
}

} // namespace

QTextBlock lastBlock(const QTextBlock &block)
{
    if (!block.isValid() || isCode(block))
        return {};
    if (isDrawnTable(block)) {
        const int table = block.blockFormat().intProperty(EditorAttribute::TableId);
        QTextBlock last = block;
        for (QTextBlock next = block.next();
             next.isValid() && isDrawnTable(next) && next.blockFormat().intProperty(EditorAttribute::TableId) == table;
             next = next.next())
            last = next;
        return last;
    }
    if (!mayBeTypedTableLine(block))
        return {};
    QTextBlock first = block;
    while (mayBeTypedTableLine(first.previous()))
        first = first.previous();
    QList<QTextBlock> blocks;
    QStringList texts;
    for (QTextBlock it = first; it.isValid(); it = it.next()) {
        if (it.blockNumber() > block.blockNumber() && !mayBeTypedTableLine(it))
            break;
        blocks.append(it);
        texts.append(NotesMarkdownWriter::markdownLine(it));
    }
    QList<QStringView> lines;
    for (const QString &text : std::as_const(texts))
        lines.append(text);
    const std::optional<qsizetype> last =
        NoteBodyFormat::lastTableLine(lines, block.blockNumber() - first.blockNumber());
    return last ? blocks[*last] : QTextBlock();
}

} // namespace TableExtent
