#include "NoteTextCache.h"

#include "NotePreview.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "search/SearchNeedle.h"
#include "search/TextFolding.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>

namespace {

// Below this many notes to look through, one thread does it.
constexpr qsizetype kParallelFrom = 4096;
constexpr qsizetype kChunk = 1024;

// Threads that help the main thread look through note text while it waits;
// used for nothing else, so that help comes at once.
QThreadPool &searchThreads()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 7));
        return p;
    }();
    return *pool;
}

// Calls work(begin, end) over 0 ... count in chunks, on the calling thread
// and the search threads, and returns when every chunk is done. work must
// only read what others may read at the same time.
void forEachChunk(qsizetype count, const std::function<void(qsizetype, qsizetype)> &work)
{
    QThreadPool &pool = searchThreads();
    if (count < kParallelFrom || pool.maxThreadCount() < 1) {
        work(0, count);
        return;
    }
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        for (;;) {
            const qsizetype begin = next.fetch_add(kChunk);
            if (begin >= count)
                return;
            work(begin, std::min(count, begin + kChunk));
        }
    };
    const int helpers = int(std::min<qsizetype>(pool.maxThreadCount(), count / kChunk));
    QSemaphore finished;
    for (int i = 0; i < helpers; ++i) {
        pool.start([&run, &finished] {
            run();
            finished.release();
        });
    }
    run();
    finished.acquire(helpers);
}

} // namespace

NoteTextCache::NoteTextCache(ModelContext *context, QObject *parent) : QObject(parent), m_context(context)
{
    connect(context, &ModelContext::recordChanged, this, &NoteTextCache::onChanged);
    connect(context, &ModelContext::recordRemoved, this, &NoteTextCache::onRemoved);
}

NoteTextCache::~NoteTextCache() = default;

quint64 NoteTextCache::revision(const Note *note) const
{
    return m_revisions.value(note);
}

// --- Following the notes -----------------------------------------------------------

void NoteTextCache::onChanged(Record *record, int property)
{
    if (&record->entity() != &Note::entityDescription())
        return;
    if (property != Note::Title && property != Note::Content)
        return;
    auto *note = static_cast<Note *>(record);
    ++m_revisions[note];
    forget(note);
    Q_EMIT textChanged(note);
}

void NoteTextCache::onRemoved(Record *record)
{
    if (&record->entity() != &Note::entityDescription())
        return;
    const auto *note = static_cast<const Note *>(record);
    forget(note);
    m_revisions.remove(note);
}

void NoteTextCache::forget(const Note *note)
{
    const auto it = m_slotOf.constFind(note);
    if (it == m_slotOf.cend())
        return;
    const int slot = *it;
    m_slotOf.erase(it);
    m_index.clear(slot);
    m_slots[size_t(slot)] = Slot();
    m_freeSlots.append(slot);
}

// --- Slots ------------------------------------------------------------------------------

int NoteTextCache::slotOf(const Note *note)
{
    const auto it = m_slotOf.constFind(note);
    if (it != m_slotOf.cend())
        return *it;
    int slot;
    if (!m_freeSlots.isEmpty()) {
        slot = m_freeSlots.takeLast();
    } else {
        slot = int(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[size_t(slot)].note = note;
    m_slotOf.insert(note, slot);
    return slot;
}

int NoteTextCache::searchSlot(const Note *note)
{
    const int slot = slotOf(note);
    Slot &s = m_slots[size_t(slot)];
    if (s.searchReady)
        return slot;
    s.title = TextFolding::fold(note->title());
    s.content = TextFolding::fold(note->content());
    s.searchReady = true;
    m_index.record(slot, {QByteArrayView(s.title), QByteArrayView(s.content)});
    return slot;
}

bool NoteTextCache::isSearchReady(const Note *note) const
{
    const auto it = m_slotOf.constFind(note);
    return it != m_slotOf.cend() && m_slots[size_t(*it)].searchReady;
}

// --- Search -------------------------------------------------------------------------------

bool NoteTextCache::slotMatches(int slot, const SearchNeedle &needle) const
{
    const Slot &s = m_slots[size_t(slot)];
    return needle.foundIn(s.title) || needle.foundIn(s.content);
}

bool NoteTextCache::matches(const Note *note, const SearchNeedle &needle)
{
    if (needle.isEmpty())
        return true;
    return slotMatches(searchSlot(note), needle);
}

NoteTextCache::Listing NoteTextCache::listing(const QList<Note *> &notes)
{
    Listing result;
    result.notes = notes;
    result.places.reserve(size_t(notes.size()));
    for (const Note *note : notes)
        result.places.push_back(searchSlot(note));
    return result;
}

NoteTextCache::Listing NoteTextCache::search(const Listing &listing, const SearchNeedle &needle)
{
    if (needle.isEmpty())
        return listing;
    const SearchIndex::SlotSet candidates = m_index.candidates(needle.probe(), int(m_slots.size()));
    // Positions in listing of the candidates, then of those that hold the needle.
    std::vector<qsizetype> found;
    for (size_t i = 0; i < listing.places.size(); ++i) {
        if (SearchIndex::contains(candidates, listing.places[i]))
            found.push_back(qsizetype(i));
    }
    if (!SearchIndex::isExact(needle.probe())) {
        std::vector<char> holds(found.size(), 0);
        forEachChunk(qsizetype(found.size()), [&](qsizetype begin, qsizetype end) {
            for (qsizetype k = begin; k < end; ++k)
                holds[size_t(k)] = slotMatches(listing.places[size_t(found[size_t(k)])], needle);
        });
        qsizetype kept = 0;
        for (size_t k = 0; k < found.size(); ++k) {
            if (holds[k])
                found[size_t(kept++)] = found[k];
        }
        found.resize(size_t(kept));
    }
    Listing result;
    result.notes.reserve(qsizetype(found.size()));
    result.places.reserve(found.size());
    for (qsizetype i : found) {
        result.notes.append(listing.notes.at(i));
        result.places.push_back(listing.places[size_t(i)]);
    }
    return result;
}

// --- Derived values --------------------------------------------------------------------

NoteTextCache::Slot &NoteTextCache::countedSlot(const Note *note)
{
    Slot &s = m_slots[size_t(slotOf(note))];
    if (s.checklistItems < 0) {
        s.checklistItems = note->checklistItemCount();
        s.completedChecklistItems = note->completedChecklistItemCount();
    }
    return s;
}

int NoteTextCache::checklistItemCount(const Note *note)
{
    return countedSlot(note).checklistItems;
}

int NoteTextCache::completedChecklistItemCount(const Note *note)
{
    return countedSlot(note).completedChecklistItems;
}

QString NoteTextCache::previewText(const Note *note)
{
    Slot &s = m_slots[size_t(slotOf(note))];
    if (!s.preview)
        s.preview = NotePreview::text(note->content());
    return *s.preview;
}

std::optional<QUuid> NoteTextCache::thumbnailAttachmentId(const Note *note)
{
    Slot &s = m_slots[size_t(slotOf(note))];
    if (!s.thumbnailId)
        s.thumbnailId = NotePreview::thumbnailAttachmentId(note->content());
    return *s.thumbnailId;
}

qsizetype NoteTextCache::warmUp(const QList<Record *> &notes, qsizetype from, int budgetMs)
{
    QElapsedTimer timer;
    timer.start();
    qsizetype i = qMax<qsizetype>(from, 0);
    for (; i < notes.size(); ++i) {
        if (timer.elapsed() >= budgetMs)
            break;
        searchSlot(static_cast<const Note *>(notes.at(i)));
    }
    return i;
}
