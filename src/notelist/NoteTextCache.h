#pragma once

#include "search/SearchIndex.h"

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
class Record;
class SearchNeedle;

// What the note list derives from each note's title and content, computed
// once per revision of that text: the folded title and content that search
// looks in (with their entries in a SearchIndex), the checklist counts, the
// preview text and the thumbnail marker. A note's revision advances whenever
// its title or content is written, which drops what was derived from the old
// text; a deleted note is forgotten. Reading a note's content loads it from
// the store on first use, so warmUp() does that for many notes in small steps.
// Main thread only.
class NoteTextCache : public QObject
{
    Q_OBJECT

public:
    // Notes in a fixed order with their places in the cache, for searching
    // the same notes again and again.
    struct Listing
    {
        QList<Note *> notes;
        std::vector<int> places;
    };

    explicit NoteTextCache(ModelContext *context, QObject *parent = nullptr);
    ~NoteTextCache() override;

    // The revision of the note's title and content as seen here (0 before
    // the first write this cache saw).
    quint64 revision(const Note *note) const;

    // True when the note's title or content contains the needle, by the
    // case-insensitive containment rule; true for an empty needle.
    bool matches(const Note *note, const SearchNeedle &needle);
    // The notes with their places, their search text prepared.
    Listing listing(const QList<Note *> &notes);
    // The notes of listing that match needle, in the listing's order.
    Listing search(const Listing &listing, const SearchNeedle &needle);

    int checklistItemCount(const Note *note);
    int completedChecklistItemCount(const Note *note);
    // The preview of the note's content (NotePreview::text), locked or not.
    QString previewText(const Note *note);
    std::optional<QUuid> thumbnailAttachmentId(const Note *note);

    // Prepares the search text of notes from position from on, in order,
    // until about budgetMs milliseconds have passed; returns the position
    // to go on from (notes.size() when every one is ready).
    qsizetype warmUp(const QList<Record *> &notes, qsizetype from, int budgetMs);
    bool isSearchReady(const Note *note) const;

    // Notes that have a place here.
    qsizetype size() const { return m_slotOf.size(); }

Q_SIGNALS:
    // A note's title or content changed (its derived values were dropped).
    void textChanged(Note *note);

private:
    struct Slot
    {
        const Note *note = nullptr;
        bool searchReady = false;
        QByteArray title;
        QByteArray content;
        int checklistItems = -1; // counted on first use
        int completedChecklistItems = 0;
        std::optional<QString> preview;
        std::optional<std::optional<QUuid>> thumbnailId;
    };

    int slotOf(const Note *note);
    // The slot with its checklist lines counted.
    Slot &countedSlot(const Note *note);
    // The slot with its search text prepared.
    int searchSlot(const Note *note);
    bool slotMatches(int slot, const SearchNeedle &needle) const;
    void forget(const Note *note);
    void onChanged(Record *record, int property);
    void onRemoved(Record *record);

    QPointer<ModelContext> m_context;
    std::vector<Slot> m_slots;
    QList<int> m_freeSlots;
    QHash<const Note *, int> m_slotOf;
    QHash<const Note *, quint64> m_revisions;
    SearchIndex m_index;
};
