#include "BackgroundSearch.h"

#include "SearchThreads.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// A scan asks for the texts of the note this many ahead of the one it looks in.
constexpr qsizetype kTextsAhead = 8;

void setBit(std::vector<quint64> &bits, int slot)
{
    const size_t word = size_t(slot) >> 6;
    if (bits.size() <= word)
        bits.resize(word + 1, 0);
    bits[word] |= quint64(1) << (slot & 63);
}

void clearBit(std::vector<quint64> &bits, int slot)
{
    const size_t word = size_t(slot) >> 6;
    if (word < bits.size())
        bits[word] &= ~(quint64(1) << (slot & 63));
}

} // namespace

BackgroundSearch::BackgroundSearch(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Answer>::finished, this, &BackgroundSearch::take);
}

// The owner's texts are read until the work stops.
BackgroundSearch::~BackgroundSearch()
{
    stop();
}

bool BackgroundSearch::test(const std::vector<quint64> &bits, int slot)
{
    const size_t word = size_t(slot) >> 6;
    return slot >= 0 && word < bits.size() && ((bits[word] >> (slot & 63)) & 1);
}

bool BackgroundSearch::isWorkingOn(const QByteArray &needle) const
{
    return m_watcher.isRunning() && m_workingOn == needle;
}

void BackgroundSearch::start(const SearchNeedle &needle, std::vector<Texts> texts)
{
    // The search no longer wanted stops first (at its next note), so that only
    // one reads the owner's texts.
    stop();
    m_workingOn = needle.folded();
    m_watcher.setFuture(
        QtConcurrent::run([needle, texts = std::move(texts), stop = m_stop] { return work(needle, texts, *stop); }));
}

BackgroundSearch::Answer BackgroundSearch::work(const SearchNeedle &needle, const std::vector<Texts> &texts,
                                                const std::atomic_bool &stop)
{
    std::vector<char> holds(texts.size(), 0);
    SearchThreads::forEachChunk(qsizetype(texts.size()), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end && !stop; ++i) {
            // The texts lie apart in memory: those of a later note are asked
            // for while this one is looked in.
            if (i + kTextsAhead < end) {
                __builtin_prefetch(texts[size_t(i + kTextsAhead)].title.data());
                __builtin_prefetch(texts[size_t(i + kTextsAhead)].content.bytes().data());
            }
            const Texts &t = texts[size_t(i)];
            holds[size_t(i)] = needle.foundIn(t.title) || needle.foundIn(t.content);
        }
    });
    Answer answer;
    if (stop)
        return answer; // not taken
    answer.needle = needle.folded();
    for (size_t i = 0; i < texts.size(); ++i) {
        setBit(answer.covered, texts[i].slot);
        if (holds[i])
            setBit(answer.held, texts[i].slot);
    }
    return answer;
}

void BackgroundSearch::take()
{
    if (m_watcher.future().resultCount() == 0)
        return;
    Answer answer = m_watcher.result();
    if (answer.needle.isEmpty())
        return;
    m_needle = std::move(answer.needle);
    m_covered = std::move(answer.covered);
    m_held = std::move(answer.held);
    for (int slot : std::as_const(m_changedMeanwhile))
        clearBit(m_covered, slot);
    m_changedMeanwhile.clear();
    m_workingOn.clear();
    Q_EMIT answered();
}

void BackgroundSearch::stop()
{
    *m_stop = true;
    m_stop = std::make_shared<std::atomic_bool>(false);
    m_watcher.waitForFinished();
    m_watcher.setFuture(QFuture<Answer>());
    m_workingOn.clear();
    m_changedMeanwhile.clear();
}

void BackgroundSearch::forget(int slot)
{
    clearBit(m_covered, slot);
    clearBit(m_held, slot);
    // Until its answer is taken, even when the work itself is done.
    if (!m_workingOn.isEmpty())
        m_changedMeanwhile.push_back(slot);
}
