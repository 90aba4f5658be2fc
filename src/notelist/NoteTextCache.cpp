#include "NoteTextCache.h"

#include "NotePreview.h"
#include "SearchThreads.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "search/SearchNeedle.h"
#include "search/TextFolding.h"
#include "shell/NoteFigures.h"

#include <algorithm>
#include <memory>

NoteTextCache::NoteTextCache(ModelContext *context, QObject *parent)
    : QObject(parent), m_context(context), m_figures(NoteFigures::of(context))
{
    connect(context, &ModelContext::recordChanged, this, &NoteTextCache::onChanged);
    connect(context, &ModelContext::recordRemoved, this, &NoteTextCache::onRemoved);
    connect(m_figures, &NoteFigures::digestsArrived, this, &NoteTextCache::adopt);
    connect(&m_background, &BackgroundSearch::answered, this, &NoteTextCache::searchTextArrived);
    connect(m_figures, &NoteFigures::loaded, this, [this] {
        m_stored.clear();
        m_noteOfRow.clear();
        m_noteOfRow.squeeze();
        // Every search is exact from now on, and at once, but for the one
        // whose answer is being worked out: it is waited for.
        Q_EMIT completed();
    });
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
    m_noteOfRow.remove(note->persistentId());
    // The cursor must not come upon it.
    if (!m_stored.isEmpty()) {
        m_stored.clear();
        m_inStoredOrder = false;
    }
}

void NoteTextCache::forget(const Note *note)
{
    const auto it = m_slotOf.constFind(note);
    if (it == m_slotOf.cend())
        return;
    const int slot = *it;
    m_slotOf.erase(it);
    // Its slot may go to another note: places handed out before are void.
    m_lastListing.reset();
    // Its texts go: a background search must no longer read them.
    if (m_background.isBusy())
        m_background.stop();
    m_background.forget(slot);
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

template<class F> auto NoteTextCache::withContent(const Note *note, F &&use)
{
    const bool unread = note->isFaulted(Note::Content);
    auto result = use(note->content());
    if (unread)
        const_cast<Note *>(note)->releaseLazyValue(Note::Content);
    return result;
}

int NoteTextCache::searchSlot(const Note *note, bool mayRead)
{
    const auto it = m_slotOf.constFind(note);
    if (it != m_slotOf.cend() && m_slots[size_t(*it)].searchReady)
        return *it;
    if (!mayRead && m_figures->isPending(note))
        return -1;
    const int slot = slotOf(note);
    Slot &s = m_slots[size_t(slot)];
    s.title = TextFolding::fold(note->title());
    const QByteArray content = withContent(note, [](const QString &text) { return TextFolding::fold(text); });
    s.content = CompactText::compress(content);
    s.searchReady = true;
    m_index.record(slot, {QByteArrayView(s.title), QByteArrayView(content)});
    noteArrived(note, slot);
    return slot;
}

void NoteTextCache::adopt(const NoteDigestBatch &batch)
{
    for (const NoteDigest &digest : batch) {
        const Note *note = noteOfRow(digest.rowId);
        if (!note || note->isDeleted() || m_revisions.value(note) != 0)
            continue;
        const int slot = slotOf(note);
        Slot &s = m_slots[size_t(slot)];
        if (!s.searchReady) {
            s.title = digest.foldedTitle;
            s.content = digest.foldedContent;
            s.searchReady = true;
            m_index.record(slot, digest.signature);
            noteArrived(note, slot);
        }
        if (s.checklistItems < 0) {
            s.checklistItems = digest.checklist.total;
            s.completedChecklistItems = digest.checklist.completed;
        }
    }
    if (!batch.isEmpty())
        Q_EMIT searchTextArrived();
}

const Note *NoteTextCache::noteOfRow(qint64 rowId)
{
    if (!m_context)
        return nullptr;
    if (m_inStoredOrder) {
        if (m_stored.isEmpty() && m_storedCursor == 0) {
            m_stored = m_context->fetchAll(Note::entityDescription());
            m_slots.reserve(size_t(m_stored.size()));
            m_slotOf.reserve(m_stored.size());
        }
        // Rows whose digests were held back are passed over.
        while (m_storedCursor < m_stored.size() && m_stored.at(m_storedCursor)->persistentId() < rowId)
            ++m_storedCursor;
        if (m_storedCursor < m_stored.size() && m_stored.at(m_storedCursor)->persistentId() == rowId)
            return static_cast<const Note *>(m_stored.at(m_storedCursor++));
        m_inStoredOrder = false;
        m_stored.clear();
    }
    if (m_noteOfRow.isEmpty()) {
        const QList<Record *> notes = m_context->fetchAll(Note::entityDescription());
        m_noteOfRow.reserve(notes.size());
        for (Record *record : notes) {
            if (record->persistentId() != 0)
                m_noteOfRow.insert(record->persistentId(), static_cast<Note *>(record));
        }
    }
    return m_noteOfRow.value(rowId);
}

void NoteTextCache::startReading()
{
    m_figures->start();
}

bool NoteTextCache::isComplete() const
{
    return m_figures->isLoaded();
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
    // The content first: most notes that match hold the needle there, and
    // their titles need not be fetched from memory at all.
    return needle.foundIn(s.content) || needle.foundIn(s.title);
}

namespace {

// A scan asks for the slot this many notes ahead of the one it looks in, and
// for that slot's texts half as far ahead, once the slot itself has come.
constexpr qsizetype kSlotsAhead = 32;
constexpr qsizetype kSlotTextsAhead = kSlotsAhead / 2;

} // namespace

inline void NoteTextCache::prefetchSlot(int slot) const
{
    // Where the texts are told: a slot spans more than one cache line.
    __builtin_prefetch(&m_slots[size_t(slot)].title);
    __builtin_prefetch(&m_slots[size_t(slot)].content);
}

template<class SlotAt, class Hold>
void NoteTextCache::matchEach(qsizetype count, const SlotAt &slotAt, const SearchNeedle &needle, const Hold &hold) const
{
    SearchThreads::forEachChunk(count, [&](qsizetype begin, qsizetype end) {
        for (qsizetype k = begin; k < std::min(end, begin + kSlotsAhead); ++k)
            prefetchSlot(slotAt(k));
        for (qsizetype k = begin; k < end; ++k) {
            if (k + kSlotsAhead < end)
                prefetchSlot(slotAt(k + kSlotsAhead));
            if (k + kSlotTextsAhead < end) {
                const Slot &ahead = m_slots[size_t(slotAt(k + kSlotTextsAhead))];
                __builtin_prefetch(ahead.title.constData());
                __builtin_prefetch(ahead.content.bytes().constData());
            }
            hold(k, slotMatches(slotAt(k), needle));
        }
    });
}

bool NoteTextCache::matches(const Note *note, const SearchNeedle &needle)
{
    if (needle.isEmpty())
        return true;
    return slotMatches(searchSlot(note, true), needle);
}

bool NoteTextCache::isLastListing(const QList<Note *> &notes) const
{
    return m_lastListing && m_lastListing->listing.notes.constData() == notes.constData()
        && m_lastListing->listing.notes.size() == notes.size();
}

bool NoteTextCache::prepareListing(const QList<Note *> &notes, qsizetype count)
{
    if (!isLastListing(notes)) {
        LastListing last;
        last.listing.notes = notes;
        last.listing.places.reserve(size_t(notes.size()));
        m_lastListing = std::move(last);
    }
    LastListing &last = *m_lastListing;
    const qsizetype end = std::min(notes.size(), last.prepared + count);
    for (qsizetype i = last.prepared; i < end; ++i) {
        const Note *note = notes.at(i);
        const int place = searchSlot(note, false);
        if (place < 0) {
            // Room for every note still to come, made once.
            if (last.openPlaces.isEmpty())
                last.openPlaces.reserve(notes.size() - i);
            last.openPlaces.insert(note, i);
        }
        last.listing.places.push_back(place);
        last.listing.complete = last.listing.complete && place >= 0;
    }
    last.prepared = end;
    return end == notes.size();
}

NoteTextCache::Listing NoteTextCache::listing(const QList<Note *> &notes)
{
    // The same notes again (the same shared list, which cannot have changed
    // while it is held here): the notes whose text came since were placed as
    // it came, and once all text has come the places still open are looked
    // up. A listing prepared in parts is finished first.
    const bool known = isLastListing(notes);
    prepareListing(notes, notes.size());
    LastListing &last = *m_lastListing;
    if (known) {
        if (isComplete())
            placeArrived(last.listing);
        else
            last.listing.complete = last.openPlaces.isEmpty();
    }
    return last.listing;
}

// Placed at once, in the turn that took the text in, rather than all
// together when the listing is next asked for.
void NoteTextCache::noteArrived(const Note *note, int slot)
{
    if (!m_lastListing || m_lastListing->listing.complete)
        return;
    LastListing &last = *m_lastListing;
    const auto open = last.openPlaces.constFind(note);
    if (open != last.openPlaces.cend()) {
        last.listing.places[size_t(*open)] = slot;
        last.openPlaces.erase(open);
    }
}

void NoteTextCache::placeArrived(Listing &listing)
{
    if (listing.complete)
        return;
    listing.complete = true;
    for (size_t i = 0; i < listing.places.size(); ++i) {
        if (listing.places[i] < 0)
            listing.places[i] = searchSlot(listing.notes.at(qsizetype(i)), false);
        listing.complete = listing.complete && listing.places[i] >= 0;
    }
}

NoteTextCache::Listing NoteTextCache::resolved(const Listing &listing)
{
    // A search's result has no place left open, yet lacks the notes it
    // passed over: it stays incomplete.
    if (std::find(listing.places.cbegin(), listing.places.cend(), -1) == listing.places.cend())
        return listing;
    Listing result = listing;
    placeArrived(result);
    return result;
}

NoteTextCache::Listing NoteTextCache::search(const Listing &given, const SearchNeedle &needle)
{
    // A listing made while text was on the way places the notes whose text
    // has come since, once all of it has (before, the rows are listed anew
    // as text arrives).
    const Listing listing = given.complete || !isComplete() ? given : resolved(given);
    if (needle.isEmpty())
        return listing;
    const SearchIndex::SlotSet candidates = m_index.candidates(needle.probe(), int(m_slots.size()));
    // Positions in listing of the candidates, then of those that hold the needle.
    std::vector<qsizetype> found;
    for (size_t i = 0; i < listing.places.size(); ++i) {
        if (listing.places[i] >= 0 && SearchIndex::contains(candidates, listing.places[i]))
            found.push_back(qsizetype(i));
    }
    const bool arriving = m_figures->isStarted() && !isComplete();
    // Once every text has come, an answer worked out in the background for
    // this very search still counts (it is exact where it covers), so the
    // turn after the last arrival does not scan every note again.
    const bool answeredInBackground =
        m_background.answeredNeedle() == needle.folded() || m_background.isWorkingOn(needle.folded());
    if (!SearchIndex::isExact(needle.probe()) && (arriving || answeredInBackground)
        && qsizetype(found.size()) >= SearchThreads::kParallelFrom)
        return searchWhileArriving(listing, found, needle, arriving);
    if (!arriving && m_background.isBusy())
        m_background.stop();
    if (!SearchIndex::isExact(needle.probe())) {
        std::vector<char> holds(found.size(), 0);
        matchEach(
            qsizetype(found.size()), [&](qsizetype k) { return listing.places[size_t(found[size_t(k)])]; }, needle,
            [&](qsizetype k, bool held) { holds[size_t(k)] = held; });
        qsizetype kept = 0;
        for (size_t k = 0; k < found.size(); ++k) {
            if (holds[k])
                found[size_t(kept++)] = found[k];
        }
        found.resize(size_t(kept));
    }
    Listing result;
    result.complete = listing.complete;
    result.notes.reserve(qsizetype(found.size()));
    result.places.reserve(found.size());
    for (qsizetype i : found) {
        result.notes.append(listing.notes.at(i));
        result.places.push_back(listing.places[size_t(i)]);
    }
    return result;
}

namespace {

// While text arrives, this few candidates not yet answered in the background
// are scanned by the turn itself (a few milliseconds at most, where every text
// is expanded whole).
constexpr qsizetype kScanWhileArrivingBelow = 128;

} // namespace

NoteTextCache::Listing NoteTextCache::searchWhileArriving(const Listing &listing, const std::vector<qsizetype> &found,
                                                          const SearchNeedle &needle, bool mayStart)
{
    enum Known : char { No, Yes, Unknown };
    const bool answered = m_background.answeredNeedle() == needle.folded();
    std::vector<char> holds(found.size(), Unknown);
    std::vector<size_t> unknown;
    for (size_t k = 0; k < found.size(); ++k) {
        const int slot = listing.places[size_t(found[k])];
        if (answered && m_background.covers(slot))
            holds[k] = m_background.holds(slot) ? Yes : No;
        else
            unknown.push_back(k);
    }
    const bool working = m_background.isWorkingOn(needle.folded());
    const bool scanHere = qsizetype(unknown.size()) < kScanWhileArrivingBelow || !(working || mayStart);
    if (scanHere) {
        matchEach(
            qsizetype(unknown.size()), [&](qsizetype u) { return listing.places[size_t(found[unknown[size_t(u)]])]; },
            needle, [&](qsizetype u, bool held) { holds[unknown[size_t(u)]] = held ? Yes : No; });
    } else if (!working) {
        std::vector<BackgroundSearch::Texts> texts;
        texts.reserve(found.size());
        // The slots lie apart in memory: each is asked for a few notes ahead.
        for (size_t k = 0; k < found.size(); ++k) {
            if (k + size_t(kSlotsAhead) < found.size())
                prefetchSlot(listing.places[size_t(found[k + size_t(kSlotsAhead)])]);
            const int slot = listing.places[size_t(found[k])];
            const Slot &s = m_slots[size_t(slot)];
            texts.push_back({slot, QByteArrayView(s.title), s.content.view()});
        }
        m_background.start(needle, std::move(texts));
    }
    Listing result;
    // Candidates not answered yet stand in the rows until the answer comes.
    result.complete = listing.complete && scanHere;
    for (size_t k = 0; k < found.size(); ++k) {
        if (holds[k] == No)
            continue;
        result.notes.append(listing.notes.at(found[k]));
        result.places.push_back(listing.places[size_t(found[k])]);
    }
    return result;
}

// --- Derived values --------------------------------------------------------------------

NoteTextCache::Slot &NoteTextCache::countedSlot(const Note *note)
{
    Slot &s = m_slots[size_t(slotOf(note))];
    if (s.checklistItems < 0) {
        std::optional<Note::ChecklistCounts> counts = m_figures->checklistCounts(note);
        if (!counts)
            counts = withContent(note, [](const QString &content) { return Note::checklistCounts(content); });
        s.checklistItems = counts->total;
        s.completedChecklistItems = counts->completed;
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

// The preview and the thumbnail marker, from one reading of the content.
NoteTextCache::Slot &NoteTextCache::describedSlot(const Note *note)
{
    Slot &s = m_slots[size_t(slotOf(note))];
    if (s.preview && s.thumbnailId)
        return s;
    withContent(note, [&s](const QString &content) {
        s.preview = NotePreview::text(content);
        s.thumbnailId = NotePreview::thumbnailAttachmentId(content);
        return true;
    });
    return s;
}

QString NoteTextCache::previewText(const Note *note)
{
    return *describedSlot(note).preview;
}

std::optional<QUuid> NoteTextCache::thumbnailAttachmentId(const Note *note)
{
    return *describedSlot(note).thumbnailId;
}
