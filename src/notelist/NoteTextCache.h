#pragma once

#include "BackgroundSearch.h"
#include "search/CompactText.h"
#include "search/SearchIndex.h"
#include "shell/NoteDigest.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <optional>
#include <vector>

class ModelContext;
class Note;
class NoteFigures;
class Record;
class SearchNeedle;

// What the note list derives from each note's title and content, computed
// once per revision of that text: the folded title and content (kept compact) that search
// looks in (with their entries in a SearchIndex), the checklist counts, the
// preview text and the thumbnail marker. A note's revision advances whenever
// its title or content is written, which drops what was derived from the old
// text; a deleted note is forgotten. The search text of stored notes comes
// from the context's NoteFigures, worked out off the main thread; until a
// note's has come, searches pass over it (Listing::complete tells). A note's
// content read here only for its preview is let go again afterwards, so
// bodies stay in the store. Main thread only.
class NoteTextCache : public QObject
{
    Q_OBJECT

public:
    // Notes in a fixed order with their places in the cache, for searching
    // the same notes again and again.
    struct Listing
    {
        QList<Note *> notes;
        std::vector<int> places; // -1: the note's search text is still on the way
        bool complete = true;    // no place is -1
    };

    explicit NoteTextCache(ModelContext *context, QObject *parent = nullptr);
    ~NoteTextCache() override;

    // The revision of the note's title and content as seen here (0 before
    // the first write this cache saw).
    quint64 revision(const Note *note) const;

    // True when the note's title or content contains the needle, by the
    // case-insensitive containment rule; true for an empty needle. Reads the
    // note's text now when its search text has not come yet.
    bool matches(const Note *note, const SearchNeedle &needle);
    // The notes with their places, their search text prepared; listing the
    // same list again looks up only the places that were still open.
    Listing listing(const QList<Note *> &notes);
    // Makes the listing of notes count notes further, so that a search can
    // start from it at once: true once it is whole. Listing other notes, or
    // a note's text changing, starts it anew.
    bool prepareListing(const QList<Note *> &notes, qsizetype count);
    // The notes of listing that match needle, in the listing's order. Notes
    // listed while their search text was on the way are looked for if it has
    // come since.
    Listing search(const Listing &listing, const SearchNeedle &needle);

    int checklistItemCount(const Note *note);
    int completedChecklistItemCount(const Note *note);
    // The preview of the note's content (NotePreview::text), locked or not.
    QString previewText(const Note *note);
    std::optional<QUuid> thumbnailAttachmentId(const Note *note);

    // Starts reading the search text of every stored note off the main thread.
    void startReading();
    // Every stored note's search text has come.
    bool isComplete() const;
    bool isSearchReady(const Note *note) const;

    // Notes that have a place here.
    qsizetype size() const { return m_slotOf.size(); }

Q_SIGNALS:
    // A note's title or content changed (its derived values were dropped).
    void textChanged(Note *note);
    // The search text of more stored notes has come; after the last, complete().
    void searchTextArrived();
    void completed();

private:
    struct Slot
    {
        const Note *note = nullptr;
        bool searchReady = false;
        QByteArray title;
        CompactText content;
        int checklistItems = -1; // counted on first use
        int completedChecklistItems = 0;
        std::optional<QString> preview;
        std::optional<std::optional<QUuid>> thumbnailId;
    };

    int slotOf(const Note *note);
    // The slot with its checklist lines counted.
    Slot &countedSlot(const Note *note);
    Slot &describedSlot(const Note *note);
    // The slot with its search text prepared; -1 while it is on the way,
    // unless mayRead lets the note's text be read here and now.
    int searchSlot(const Note *note, bool mayRead);
    void adopt(const NoteDigestBatch &batch);
    // The listing with the places of notes whose search text has come since.
    Listing resolved(const Listing &listing);
    // The same, in place.
    void placeArrived(Listing &listing);
    // The note's search text is ready in slot (for the last listing).
    void noteArrived(const Note *note, int slot);
    // The search of the candidates found (positions in listing) while text
    // is arriving, or whose answer the background search has or is working
    // out: answered from the background search where it has covered them and
    // by a scan here where few are left (or where no background search may
    // start and none is under way); otherwise a background search is started
    // (mayStart) or awaited, and the candidates not yet answered are listed
    // until its answer comes (searchTextArrived()).
    Listing searchWhileArriving(const Listing &listing, const std::vector<qsizetype> &found, const SearchNeedle &needle,
                                bool mayStart);
    // The note's content, read; and let go again if it had not been read before.
    template<class F> auto withContent(const Note *note, F &&use);
    bool slotMatches(int slot, const SearchNeedle &needle) const;
    // Asks the processor for the slot's texts ahead of their use.
    void prefetchSlot(int slot) const;
    // Calls hold(k, whether slot slotAt(k) holds the needle) for each k below
    // count, on the search threads.
    template<class SlotAt, class Hold>
    void matchEach(qsizetype count, const SlotAt &slotAt, const SearchNeedle &needle, const Hold &hold) const;
    void forget(const Note *note);
    void onChanged(Record *record, int property);
    void onRemoved(Record *record);

    QPointer<ModelContext> m_context;
    NoteFigures *m_figures;
    // The stored note of a digest's row. Digests come in the order the
    // notes were loaded (by row), so a cursor walking the notes alongside
    // finds each one without a table of 100,000 rows made in one go; a
    // digest out of that order, or a note removed meanwhile, makes the table
    // after all.
    const Note *noteOfRow(qint64 rowId);
    QList<Record *> m_stored; // made on first arrival
    qsizetype m_storedCursor = 0;
    bool m_inStoredOrder = true;
    QHash<qint64, Note *> m_noteOfRow;
    std::vector<Slot> m_slots;
    QList<int> m_freeSlots;
    QHash<const Note *, int> m_slotOf;
    QHash<const Note *, quint64> m_revisions;
    SearchIndex m_index;
    // The last listing made, while no slot has been let go since, with the
    // positions of its notes still without a place.
    struct LastListing
    {
        Listing listing;
        QHash<const Note *, qsizetype> openPlaces;
        qsizetype prepared = 0; // the notes placed so far
    };
    bool isLastListing(const QList<Note *> &notes) const;
    std::optional<LastListing> m_lastListing;
    BackgroundSearch m_background;
};
