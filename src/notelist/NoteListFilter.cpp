/*
 * Picks the notes of a sidebar selection and puts them in display order. Input known to be newest
 * first is split into pinned and unpinned in a single pass; other input is filtered and then
 * sorted. The search runs on the ordered result and needs no sort of its own. Checklist counts and
 * search text come from the cache passed in. The records handed in have to be notes, since they
 * are cast without a check.
 */
#include "NoteListFilter.h"

#include "NoteTextCache.h"
#include "model/Note.h"
#include "search/SearchNeedle.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace NoteListFilter {

namespace {

// A copy of the two values the order depends on, so that comparisons while sorting read one
// compact array instead of going back to the notes.
struct OrderKey
{
    bool pinned;
    Date updatedAt;
};

std::vector<OrderKey> orderKeys(const QList<Note *> &notes)
{
    std::vector<OrderKey> keys;
    keys.reserve(notes.size());
    for (const Note *note : notes)
        keys.push_back({note->isPinned(), note->updatedAt()});
    return keys;
}

bool isNewestFirst(const std::vector<OrderKey> &keys)
{
    // The comparison is reversed, so "sorted" means no note is later than the one before it. Equal
    // times pass.
    return std::is_sorted(keys.cbegin(), keys.cend(),
                          [](const OrderKey &a, const OrderKey &b) { return b.updatedAt < a.updatedAt; });
}

} // namespace

bool isInSelection(const Note *note, const AppState::SidebarItem &selection, NoteTextCache &cache)
{
    switch (selection.kind()) {
    // A note without a folder has an empty optional here, which equals no folder id.
    case AppState::SidebarItem::Kind::Folder: return note->folderId() == selection.folderId();
    case AppState::SidebarItem::Kind::Tasks: return cache.checklistItemCount(note) > 0;
    case AppState::SidebarItem::Kind::Home:
    case AppState::SidebarItem::Kind::Search: break;
    }
    return true;
}

QList<Note *> notesInSelection(const QList<Record *> &allNotes, const AppState::SidebarItem &selection,
                               NoteTextCache &cache, InputOrder order)
{
    if (order == InputOrder::NewestFirst) {
        // Moving the pinned ones ahead, in their order, is the whole sort.
        QList<Note *> pinned;
        QList<Note *> notes;
        notes.reserve(allNotes.size());
        const qsizetype count = allNotes.size();
        for (qsizetype i = 0; i < count; ++i) {
            // 100,000 notes lie far apart in memory: fetching the ones
            // coming next while this one is read saves a third of the pass.
            if (i + 16 < count)
                __builtin_prefetch(allNotes.at(i + 16));
            auto *note = static_cast<Note *>(allNotes.at(i));
            if (isInSelection(note, selection, cache))
                (note->isPinned() ? pinned : notes).append(note);
        }
        if (pinned.isEmpty())
            return notes;
        // From A, B (pinned), C, D (pinned) this makes B, D, A, C.
        pinned.append(notes);
        return pinned;
    }
    QList<Note *> notes;
    notes.reserve(allNotes.size());
    for (Record *record : allNotes) {
        auto *note = static_cast<Note *>(record);
        if (isInSelection(note, selection, cache))
            notes.append(note);
    }
    sortInNoteOrder(notes);
    return notes;
}

QList<Note *> filteredNotes(const QList<Record *> &allNotes, const AppState::SidebarItem &selection,
                            const SearchNeedle &needle, NoteTextCache &cache)
{
    // The order is left at its default, Any, so this result is sorted whatever order the records
    // come in.
    QList<Note *> notes = notesInSelection(allNotes, selection, cache);
    if (needle.isEmpty())
        return notes;
    // Filtering keeps the order, so the sort may come first.
    return cache.search(cache.listing(notes), needle).notes;
}

bool noteOrder(const Note *a, const Note *b)
{
    if (a->isPinned() != b->isPinned())
        return a->isPinned();
    // Equal times give false both ways round, as a sort's comparison must; the stable sort then
    // keeps the given order.
    return b->updatedAt() < a->updatedAt();
}

void sortInNoteOrder(QList<Note *> &notes)
{
    if (notes.size() < 2)
        return;
    const std::vector<OrderKey> keys = orderKeys(notes);
    // Positions are sorted rather than notes, so that each one still finds its key in keys.
    std::vector<qsizetype> order(notes.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // For example, times 10, 9, 8 with the second note pinned give the positions 1, 0, 2 without a
    // full sort.
    if (isNewestFirst(keys)) {
        // Already newest first: moving the pinned ones ahead is the whole sort.
        std::stable_partition(order.begin(), order.end(), [&keys](qsizetype i) { return keys[i].pinned; });
    } else {
        std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
            if (keys[a].pinned != keys[b].pinned)
                return keys[a].pinned;
            return keys[b].updatedAt < keys[a].updatedAt;
        });
    }
    QList<Note *> sorted;
    sorted.reserve(notes.size());
    for (qsizetype i : order)
        sorted.append(notes.at(i));
    notes = std::move(sorted);
}

int headerCount(const QList<Record *> &allNotes, const AppState::SidebarItem &selection, NoteTextCache &cache)
{
    // isInSelection() accepts every note for these two kinds, so the size is the count.
    if (selection.kind() == AppState::SidebarItem::Kind::Home
        || selection.kind() == AppState::SidebarItem::Kind::Search)
        return int(allNotes.size());
    return int(std::count_if(allNotes.cbegin(), allNotes.cend(), [&](Record *record) {
        return isInSelection(static_cast<const Note *>(record), selection, cache);
    }));
}

} // namespace NoteListFilter
