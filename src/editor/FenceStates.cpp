#include "FenceStates.h"

#include "EditorAttributes.h"
#include "LineKinds.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// More changes kept apart than this and everything kept is forgotten: the answers are found again.
constexpr qsizetype MaxChanges = 32;

// The backticks open after a line of code, given those open before it: a later piece of a long line opens and
// closes nothing.
qsizetype openAfterLine(const QTextBlock &block, qsizetype open)
{
    return LongLineSlices::continuesLine(block) ? open : NoteBodyFormat::fenceAfter(open, block.text());
}

qsizetype walkOpenBefore(const QTextBlock &block)
{
    QTextBlock first = block;
    while (LineKinds::isCode(first.previous()))
        first = first.previous();
    qsizetype open = 0;
    for (QTextBlock line = first; line.isValid() && line != block; line = line.next())
        open = openAfterLine(line, open);
    return open;
}

// One line of the look from a line of code down (step), when the look ends there: whether the fences hold the
// code; none when it goes on below, with open the backticks open after the line.
struct LookStep
{
    std::optional<bool> holds;
    qsizetype open;
};

LookStep lookStep(const QTextBlock &block, qsizetype open, bool first)
{
    if (!LineKinds::isCode(block))
        return {open == 0 || !block.isValid(), open};
    if (LongLineSlices::continuesLine(block))
        return {std::nullopt, open};
    const QString text = block.text();
    const bool codeByFences = open != 0 || NoteBodyFormat::fenceOpening(text) > 0;
    if (!first && LongLineSlices::continuesLine(block.next()))
        return {codeByFences, open};
    if (!codeByFences)
        return {false, open};
    return {std::nullopt, NoteBodyFormat::fenceAfter(open, text)};
}

bool walkHoldCode(QTextBlock block, qsizetype open)
{
    for (bool first = true;; first = false, block = block.next()) {
        const LookStep at = lookStep(block, open, first);
        if (at.holds)
            return *at.holds;
        open = at.open;
    }
}

} // namespace

FenceStates::FenceStates(QTextDocument *document) : QObject(document), m_document(document)
{
    resetAll();
    connect(document, &QTextDocument::contentsChange, this, &FenceStates::contentsChange);
}

// Found again while an edit block may be open, whose later changes move no revision: the next report makes the states
// current.
void FenceStates::waitForReport()
{
    m_revision = -1;
}

// A change not reported yet may stand anywhere: what is kept waits for its report. The document's revision moves
// on every edit block and on every change made outside one, which is reported at once. An edit block opened since
// the last report that has changed nothing yet (Return asks for the fence before it breaks the line) has added
// nothing to the undo stack: every change in an edit block adds a step of its own there, the first one too.
bool FenceStates::reported() const
{
    const int revision = m_document->revision();
    if (revision == m_revision)
        return true;
    return revision == m_revision + 1 && m_document->isUndoRedoEnabled() && m_undoSteps >= 0
        && m_document->availableUndoSteps() == m_undoSteps && m_document->characterCount() == m_characters
        && m_document->blockCount() == int(m_entries.size());
}

FenceStates *FenceStates::of(const QTextDocument *document)
{
    if (!document || document->thread() != QThread::currentThread())
        return nullptr;
    auto *states = document->findChild<FenceStates *>(QString(), Qt::FindDirectChildrenOnly);
    if (!states)
        states = new FenceStates(const_cast<QTextDocument *>(document));
    if (!states->reported())
        return nullptr;
    // A change made while another was being reported is not reported: all is found again.
    if (states->m_entries.size() != document->blockCount()) {
        states->resetAll();
        states->waitForReport();
        return nullptr;
    }
    return states;
}

void FenceStates::resetAll()
{
    m_entries.fill(Entry{}, m_document->blockCount());
    forgetAll();
}

void FenceStates::forgetAll()
{
    m_above.clear();
    m_below.clear();
    m_base = ++m_stamp;
}

// The blocks from the one holding from to the one holding the end of the change are known no more; as many
// entries as blocks came or went are added or dropped there, so the entries after it keep their blocks. The
// answers from above of the blocks below the change, and those from below of the blocks above it, are stale.
void FenceStates::contentsChange(int from, int, int charsAdded)
{
    m_revision = m_document->revision();
    m_undoSteps = m_document->isUndoRedoEnabled() ? m_document->availableUndoSteps() : -1;
    m_characters = m_document->characterCount();
    const int count = m_document->blockCount();
    const int first = std::max(0, m_document->findBlock(from).blockNumber());
    const QTextBlock lastBlock = m_document->findBlock(from + charsAdded);
    const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
    const int delta = count - int(m_entries.size());
    const int oldLast = last - delta;
    if (first > last || oldLast < first - 1 || oldLast >= int(m_entries.size())) {
        resetAll();
        return;
    }
    if (delta > 0)
        m_entries.insert(first, delta, Entry{});
    else if (delta < 0)
        m_entries.remove(first, -delta);
    std::fill(m_entries.begin() + first, m_entries.begin() + last + 1, Entry{});
    const int stamp = ++m_stamp;
    while (!m_above.isEmpty() && m_above.constFirst().block >= first)
        m_above.removeFirst();
    m_above.prepend({first, stamp});
    while (!m_below.isEmpty() && m_below.constFirst().block <= oldLast)
        m_below.removeFirst();
    for (Change &change : m_below)
        change.block += delta;
    m_below.prepend({last, stamp});
    if (m_above.size() > MaxChanges || m_below.size() > MaxChanges)
        forgetAll();
}

bool FenceStates::knowsOpen(int number) const
{
    int changed = m_base;
    for (const Change &change : m_above) {
        if (change.block < number) {
            changed = std::max(changed, change.stamp);
            break;
        }
    }
    return m_entries[number].openStamp >= changed;
}

bool FenceStates::knowsHold(int number, qsizetype open) const
{
    int changed = m_base;
    for (const Change &change : m_below) {
        if (change.block >= number) {
            changed = std::max(changed, change.stamp);
            break;
        }
    }
    const Entry &entry = m_entries[number];
    return entry.holdStamp >= changed && entry.holdOpen == open;
}

qsizetype FenceStates::openBefore(const QTextBlock &block)
{
    FenceStates *states = of(block.document());
    return states && block.isValid() ? states->cachedOpenBefore(block) : walkOpenBefore(block);
}

// Up to the nearest line whose fence is known (or the first line of the run of code), then down again, each line
// keeping what it found.
qsizetype FenceStates::cachedOpenBefore(const QTextBlock &block)
{
    QTextBlock start = block;
    int number = block.blockNumber();
    qsizetype open = 0;
    for (;;) {
        if (knowsOpen(number)) {
            open = m_entries[number].open;
            break;
        }
        const QTextBlock above = start.previous();
        if (!LineKinds::isCode(above)) {
            m_entries[number].open = 0;
            m_entries[number].openStamp = m_stamp;
            break;
        }
        start = above;
        --number;
    }
    for (QTextBlock line = start; line != block; line = line.next()) {
        open = openAfterLine(line, open);
        Entry &entry = m_entries[++number];
        entry.open = int(open);
        entry.openStamp = m_stamp;
    }
    return open;
}

bool FenceStates::holdCode(const QTextBlock &block, qsizetype open)
{
    FenceStates *states = of(block.document());
    if (!states || !LineKinds::isCode(block))
        return walkHoldCode(block, open);
    const LookStep first = lookStep(block, open, true);
    if (first.holds)
        return *first.holds;
    return states->cachedHoldFrom(block.next(), block.blockNumber() + 1, first.open);
}

// Down to the nearest line whose answer is known for the backticks open there, or to where the look ends; every
// line passed keeps that answer.
bool FenceStates::cachedHoldFrom(QTextBlock block, int number, qsizetype open)
{
    QList<std::pair<int, qsizetype>> passed;
    bool holds = false;
    for (;; block = block.next(), ++number) {
        if (block.isValid() && knowsHold(number, open)) {
            holds = m_entries[number].holds;
            break;
        }
        const LookStep at = lookStep(block, open, false);
        if (block.isValid())
            passed.append({number, open});
        if (at.holds) {
            holds = *at.holds;
            break;
        }
        open = at.open;
    }
    for (const auto &[line, openThere] : std::as_const(passed)) {
        Entry &entry = m_entries[line];
        entry.holdOpen = int(openThere);
        entry.holds = holds;
        entry.holdStamp = m_stamp;
    }
    return holds;
}
