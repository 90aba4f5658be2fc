#include "TableExtent.h"

#include "EditorAttributes.h"
#include "LineKinds.h"
#include "NoteBodyFormat.h"
#include "NotesMarkdownWriter.h"

#include <QList>
#include <QStringList>

namespace TableExtent {

namespace {

// A block whose written line may be a table's: a row or the separator of a
// table the reader drew, or a line typed as a table's (a pipe row, a line
// holding a tab). Both are written as the lines they are, so the writer
// joins drawn and typed rows that stand together into one table.
bool mayBeTableLine(const QTextBlock &block, QString *written)
{
    if (!block.isValid() || LineKinds::isCode(block))
        return false;
    QString line = NotesMarkdownWriter::markdownLine(block);
    if (!NoteBodyFormat::mayBeTableLine(line))
        return false;
    *written = std::move(line);
    return true;
}

} // namespace

QTextBlock lastBlock(const QTextBlock &block)
{
    QString text;
    if (!mayBeTableLine(block, &text))
        return {};
    QStringList texts{text};
    QList<QTextBlock> blocks{block};
    for (QTextBlock it = block.previous(); mayBeTableLine(it, &text); it = it.previous()) {
        texts.prepend(text);
        blocks.prepend(it);
    }
    const qsizetype index = blocks.size() - 1;
    for (QTextBlock it = block.next(); mayBeTableLine(it, &text); it = it.next()) {
        texts.append(text);
        blocks.append(it);
    }
    const QList<QStringView> lines(texts.cbegin(), texts.cend());
    const std::optional<qsizetype> last = NoteBodyFormat::lastTableLine(lines, index);
    return last ? blocks[*last] : QTextBlock();
}

} // namespace TableExtent
