#pragma once

#include "TaskSnapshot.h"

#include <QList>
#include <utility>

// What changed between two snapshots of the same filter and sort mode, as
// the list models need it to update only the rows that changed.
//
// A note is changed when it was read anew (its content or title changed),
// came, went, or moved against the others. The notes left unchanged keep
// their order and their readings, so their rows keep their order in every
// layout: removing the rows of the changed notes from the old list and
// inserting those of the new list turns one into the other. A changed
// note's row found at the same place in both lists is kept there and only
// updated.
class TaskSnapshotDiff
{
public:
    // Rows [first, last].
    using Run = std::pair<qsizetype, qsizetype>;

    // The row operations that turn the old list into the new one.
    struct Plan
    {
        QList<Run> removed;    // old rows, top to bottom; remove them bottom up
        QList<Run> inserted;   // new rows, top to bottom; insert them top down
        QList<qsizetype> kept; // rows of changed notes at the same place in both
        bool changesRows() const { return !removed.isEmpty() || !inserted.isEmpty(); }
    };

    TaskSnapshotDiff(const TaskSnapshot &before, const TaskSnapshot &after);

    const TaskSnapshot &before() const { return m_before; }
    const TaskSnapshot &after() const { return m_after; }
    bool isChangedBefore(int slot) const { return m_changedBefore.at(slot); }
    bool isChangedAfter(int slot) const { return m_changedAfter.at(slot); }
    // Where an unchanged note of before stands after.
    int slotAfter(int slotBefore) const { return m_slotAfter.at(slotBefore); }

    // The rows of the flat list (one per entry).
    Plan entries() const;
    // The group rows of the grouped list; a changed group is kept in place
    // only when its task rows name the same lines as before.
    Plan groups() const;

    // Whether the listed entry a of before and b of after are the same task
    // of the same note: the same line, or the same text on another line.
    bool sameLine(qsizetype a, qsizetype b) const;

private:
    void markNotes();
    // The plan for two lists of rows, each row known by its note's slot;
    // same(a, b) tells whether old row a and new row b are the same row.
    template<class SlotBefore, class SlotAfter, class Same>
    Plan plan(qsizetype countBefore, qsizetype countAfter, SlotBefore slotBefore, SlotAfter slotAfter, Same same) const;
    bool sameGroupRows(qsizetype a, qsizetype b) const;

    const TaskSnapshot &m_before;
    const TaskSnapshot &m_after;
    QList<bool> m_changedBefore;
    QList<bool> m_changedAfter;
    QList<int> m_slotAfter;
};
