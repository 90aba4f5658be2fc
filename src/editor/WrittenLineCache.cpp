#include "WrittenLineCache.h"

#include "NotesMarkdownWriter.h"
#include "WrittenLineJoiner.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <limits>

namespace {

// Bodies shorter than this are written into new memory: mapping it costs less than a turn.
constexpr qsizetype RoomFrom = 1 << 20;

} // namespace

WrittenLineCache::WrittenLineCache(QTextDocument *document, QObject *parent)
    : QObject(parent), m_document(document), m_room(new StringRoom(this))
{
    connect(m_room, &StringRoom::ready, this, &WrittenLineCache::roomReady);
    resetAll();
    // Also reported for format changes; a whole new text reaches every block.
    // A document reports its changes only once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &WrittenLineCache::contentsChange);
}

void WrittenLineCache::resetAll()
{
    m_lines.fill(Line{}, m_document ? m_document->blockCount() : 0);
    m_length.reset();
    m_warmUpBlock = 0;
}

// The blocks from the one holding `from` to the one holding the end of the
// change are written again; as many kept lines as blocks came or went are
// added or dropped there, so the lines after it keep their blocks.
void WrittenLineCache::contentsChange(int from, int, int charsAdded)
{
    if (!m_document)
        return;
    m_length.reset();
    const int count = m_document->blockCount();
    const int first = std::max(0, m_document->findBlock(from).blockNumber());
    const QTextBlock lastBlock = m_document->findBlock(from + charsAdded);
    const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
    const int delta = count - int(m_lines.size());
    const int oldLast = last - delta;
    if (first > last || oldLast < first - 1 || oldLast >= int(m_lines.size())) {
        resetAll(); // a change this cache cannot place: write everything again
        return;
    }
    if (delta > 0)
        m_lines.insert(first, delta, Line{});
    else if (delta < 0)
        m_lines.remove(first, -delta);
    for (int i = first; i <= last; ++i)
        m_lines[i] = Line{};
    m_warmUpBlock = std::min(m_warmUpBlock, first);
}

int WrittenLineCache::writeUnknown(int first, int maxBlocks)
{
    const int count = int(m_lines.size());
    int at = first;
    while (at < count && m_lines[at].known)
        ++at;
    if (at >= count)
        return count;
    QTextBlock block = m_document->findBlockByNumber(at);
    for (int written = 0; block.isValid() && at < count && written < maxBlocks; block = block.next(), ++at) {
        Line &line = m_lines[at];
        if (line.known)
            break; // the next unknown line is found in the list, not by walking blocks
        WrittenLine writtenLine = NotesMarkdownWriter::writtenLine(block);
        line.text = writtenLine.text;
        line.code = writtenLine.code || writtenLine.plain;
        line.joinsAbove = writtenLine.joinsAbove;
        if (!WrittenLineJoiner::standsAlone(writtenLine))
            line.joinable = QSharedPointer<const WrittenLine>::create(std::move(writtenLine));
        line.known = true;
        m_length.reset();
        ++written;
        ++m_lastWritten;
    }
    return at;
}

QString WrittenLineCache::markdown()
{
    m_lastWritten = 0;
    if (!m_document)
        return {};
    if (int(m_lines.size()) != m_document->blockCount())
        resetAll();
    for (int at = 0; at < int(m_lines.size());)
        at = writeUnknown(at, std::numeric_limits<int>::max());
    if (m_lines.empty())
        return {};
    m_body = joined(bodyLength());
    return m_body;
}

// Counted once for the lines as they are: a due write-back asks whether there is room, then writes.
qsizetype WrittenLineCache::bodyLength()
{
    if (m_length)
        return *m_length;
    qsizetype length = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        length += m_lines[i].text.size() + (i > 0 && !m_lines[i].joinsAbove ? 1 : 0);
    m_length = length;
    return length;
}

bool WrittenLineCache::hasRoomForBody()
{
    const qsizetype length = bodyLength();
    if (length < RoomFrom || m_room->hasRoomFor(length) || (m_spare.isDetached() && m_spare.capacity() >= length))
        return true;
    // Some room to grow: the next edits need not wait again.
    m_room->prepare(length + length / 16);
    return false;
}

QString WrittenLineCache::joined(qsizetype expectedLength)
{
    // A body of megabytes written again every few seconds while the user
    // types: the memory of the body before last is used again once nobody
    // holds that body any more, rather than new memory the system must map.
    QString buffer;
    if (m_spare.isDetached() && m_spare.capacity() >= expectedLength)
        buffer = std::move(m_spare);
    else
        buffer = m_room->take(expectedLength);
    m_spare = m_body;
    WrittenLineJoiner joiner(expectedLength, std::move(buffer));
    const QStringView old = m_body;
    const qsizetype count = m_lines.size();
    for (qsizetype i = 0; i < count;) {
        Line &line = m_lines[i];
        if (line.joinable) {
            joiner.add(*line.joinable);
            ++i;
            continue;
        }
        if (line.bodyStart < 0) {
            line.bodyStart = joiner.addStandingAlone(line.text, line.text, line.code, line.joinsAbove);
            ++i;
            continue;
        }
        // The run of lines standing alone that followed this one in the last
        // body (the others have no place there).
        const qsizetype from = line.bodyStart;
        qsizetype end = from + line.text.size();
        qsizetype next = i + 1;
        const auto breakBefore = [this](qsizetype at) { return m_lines[at].joinsAbove ? 0 : 1; };
        for (; next < count && m_lines[next].bodyStart == end + breakBefore(next); ++next)
            end += breakBefore(next) + m_lines[next].text.size();
        const Line &last = m_lines[next - 1];
        const qsizetype at =
            joiner.addStandingAlone(old.sliced(from, end - from), last.text, last.code, line.joinsAbove);
        for (qsizetype j = i; j < next; ++j)
            m_lines[j].bodyStart += at - from;
        i = next;
    }
    return joiner.finish();
}

bool WrittenLineCache::warmUp(int maxBlocks)
{
    if (!m_document)
        return false;
    if (int(m_lines.size()) != m_document->blockCount())
        resetAll();
    // Up to maxBlocks lines however the known ones lie between them: a short note is written in one call.
    const int written = m_lastWritten;
    int left = maxBlocks;
    do {
        const int before = m_lastWritten;
        m_warmUpBlock = writeUnknown(m_warmUpBlock, left);
        if (m_lastWritten == before)
            break;
        left -= m_lastWritten - before;
    } while (left > 0 && m_warmUpBlock < int(m_lines.size()));
    m_lastWritten = written;
    return m_warmUpBlock < int(m_lines.size());
}
