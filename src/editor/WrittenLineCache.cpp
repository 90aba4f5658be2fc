#include "WrittenLineCache.h"

#include "NotesMarkdownWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace {

// A block's written line, as of the block's last change.
class WrittenLine : public QTextBlockUserData
{
public:
    explicit WrittenLine(QString text) : line(std::move(text)) {}
    QString line;
};

const WrittenLine *keptLine(const QTextBlock &block)
{
    return static_cast<const WrittenLine *>(block.userData());
}

// The block's line, written and kept when it has none.
const QString &lineOf(QTextBlock block, int &written)
{
    if (const WrittenLine *kept = keptLine(block))
        return kept->line;
    auto *fresh = new WrittenLine(NotesMarkdownWriter::markdownLine(block));
    block.setUserData(fresh); // the block owns it
    ++written;
    return fresh->line;
}

} // namespace

WrittenLineCache::WrittenLineCache(QTextDocument *document, QObject *parent) : QObject(parent), m_document(document)
{
    // Also reported for format changes; a whole new text reaches every block.
    // A document reports its changes only once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &WrittenLineCache::contentsChange);
}

void WrittenLineCache::contentsChange(int from, int, int charsAdded)
{
    if (!m_document)
        return;
    // Every block from the one holding `from` to the one holding the last
    // changed character (a split or a join leaves both sides in the range).
    QTextBlock block = m_document->findBlock(from);
    const int end = from + charsAdded;
    while (block.isValid() && block.position() <= end) {
        block.setUserData(nullptr);
        block = block.next();
    }
    if (m_document->blockCount() <= 1 || from == 0)
        m_warmUpBlock = 0;
    else
        m_warmUpBlock = std::min(m_warmUpBlock, m_document->findBlock(from).blockNumber());
}

QString WrittenLineCache::markdown()
{
    m_lastWritten = 0;
    if (!m_document)
        return {};
    QString body;
    body.reserve(m_document->characterCount() + m_document->blockCount());
    bool first = true;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (!std::exchange(first, false))
            body += u'\n';
        body += lineOf(block, m_lastWritten);
    }
    return body;
}

bool WrittenLineCache::warmUp(int maxBlocks)
{
    if (!m_document)
        return false;
    QTextBlock block = m_document->findBlockByNumber(m_warmUpBlock);
    int written = 0;
    for (int done = 0; block.isValid() && done < maxBlocks; ++done, block = block.next())
        lineOf(block, written);
    m_warmUpBlock = block.isValid() ? block.blockNumber() : m_document->blockCount();
    return block.isValid();
}
