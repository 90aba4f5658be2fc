#include "TaskSnapshotDiff.h"

#include <QHash>
#include <cstdlib>

namespace {

// Rows [first, last] for each run of marked rows.
QList<TaskSnapshotDiff::Run> runsOf(const QList<bool> &marked)
{
    QList<TaskSnapshotDiff::Run> runs;
    for (qsizetype row = 0; row < marked.size(); ++row) {
        if (!marked.at(row))
            continue;
        if (!runs.isEmpty() && runs.last().second == row - 1)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    return runs;
}

} // namespace

TaskSnapshotDiff::TaskSnapshotDiff(const TaskSnapshot &before, const TaskSnapshot &after)
    : m_before(before), m_after(after)
{
    markNotes();
}

void TaskSnapshotDiff::markNotes()
{
    const QList<TaskSnapshot::NoteSlot> &a = m_before.notes();
    const QList<TaskSnapshot::NoteSlot> &b = m_after.notes();
    m_changedBefore.fill(false, a.size());
    m_changedAfter.fill(false, b.size());
    QHash<const Note *, int> slotBefore;
    QHash<const Note *, int> slotAfter;
    slotBefore.reserve(a.size());
    slotAfter.reserve(b.size());
    for (int i = 0; i < a.size(); ++i)
        slotBefore.insert(a.at(i).note, i);
    for (int j = 0; j < b.size(); ++j) {
        slotAfter.insert(b.at(j).note, j);
        const int i = slotBefore.value(b.at(j).note, -1);
        // Come, or read anew.
        if (i < 0 || a.at(i).read != b.at(j).read) {
            m_changedAfter[j] = true;
            if (i >= 0)
                m_changedBefore[i] = true;
        }
    }
    m_slotAfter.resize(a.size());
    for (int i = 0; i < a.size(); ++i) {
        m_slotAfter[i] = slotAfter.value(a.at(i).note, -1);
        if (m_slotAfter.at(i) < 0)
            m_changedBefore[i] = true; // gone
    }

    // Walk the notes left in both orders side by side; where they differ,
    // the note that travelled further has moved.
    int i = 0;
    int j = 0;
    for (;;) {
        while (i < a.size() && m_changedBefore.at(i))
            ++i;
        while (j < b.size() && m_changedAfter.at(j))
            ++j;
        if (i == a.size() || j == b.size())
            break;
        if (a.at(i).note == b.at(j).note) {
            ++i;
            ++j;
            continue;
        }
        const int fromI = slotAfter.value(a.at(i).note);
        const int toJ = slotBefore.value(b.at(j).note);
        if (std::abs(fromI - j) > std::abs(toJ - i)) {
            m_changedBefore[i] = true;
            m_changedAfter[fromI] = true;
        } else {
            m_changedBefore[toJ] = true;
            m_changedAfter[j] = true;
        }
    }
}

template<class SlotBefore, class SlotAfter, class Same>
TaskSnapshotDiff::Plan TaskSnapshotDiff::plan(qsizetype countBefore, qsizetype countAfter, SlotBefore slotBefore,
                                              SlotAfter slotAfter, Same same) const
{
    QList<bool> removed(countBefore);
    QList<bool> inserted(countAfter);
    for (qsizetype row = 0; row < countBefore; ++row)
        removed[row] = m_changedBefore.at(slotBefore(row));
    for (qsizetype row = 0; row < countAfter; ++row)
        inserted[row] = m_changedAfter.at(slotAfter(row));

    // A changed row found at the same place in both lists may stay.
    Plan plan;
    const qsizetype common = qMin(countBefore, countAfter);
    for (qsizetype row = 0; row < common; ++row) {
        if (removed.at(row) && inserted.at(row) && same(row, row)) {
            plan.kept.append(row);
            removed[row] = inserted[row] = false;
        }
    }
    // The rows of the unchanged notes stand in the same order in both
    // lists; a kept row stays only where as many rows go before it in the
    // old list as come before it in the new one, so that it falls between
    // the same rows in both.
    bool match = true;
    qsizetype kept = 0;
    qsizetype removedAbove = 0;
    qsizetype insertedAbove = 0;
    for (qsizetype row = 0; row < common && kept < plan.kept.size(); ++row) {
        if (plan.kept.at(kept) == row) {
            if (removedAbove != insertedAbove) {
                match = false;
                break;
            }
            ++kept;
        }
        removedAbove += removed.at(row);
        insertedAbove += inserted.at(row);
    }
    if (!match) {
        for (const qsizetype row : std::as_const(plan.kept))
            removed[row] = inserted[row] = true;
        plan.kept.clear();
    }
    plan.removed = runsOf(removed);
    plan.inserted = runsOf(inserted);
    return plan;
}

bool TaskSnapshotDiff::sameLine(qsizetype a, qsizetype b) const
{
    const TaskSnapshot::Entry &ea = m_before.entries().at(a);
    const TaskSnapshot::Entry &eb = m_after.entries().at(b);
    if (ea.note != eb.note)
        return false;
    // An unchanged note's tasks are the same reading in both.
    if (!m_changedBefore.at(ea.slot) && !m_changedAfter.at(eb.slot))
        return ea.task == eb.task;
    // A task keeps its row when lines come or go above it in its note.
    const ParsedTask &ta = m_before.task(ea);
    const ParsedTask &tb = m_after.task(eb);
    return ta.lineIndex() == tb.lineIndex() || ta.text() == tb.text();
}

bool TaskSnapshotDiff::sameGroupRows(qsizetype a, qsizetype b) const
{
    const TaskSnapshot::Group &ga = m_before.groups().at(a);
    const TaskSnapshot::Group &gb = m_after.groups().at(b);
    if (ga.note != gb.note)
        return false;
    const qsizetype slot = m_before.entries().at(ga.firstEntry).slot;
    if (!m_changedBefore.at(slot))
        return true;
    if (ga.entryCount != gb.entryCount)
        return false;
    for (qsizetype row = 0; row < ga.entryCount; ++row) {
        if (!sameLine(ga.firstEntry + row, gb.firstEntry + row))
            return false;
    }
    return true;
}

TaskSnapshotDiff::Plan TaskSnapshotDiff::entries() const
{
    const QList<TaskSnapshot::Entry> &a = m_before.entries();
    const QList<TaskSnapshot::Entry> &b = m_after.entries();
    return plan(
        a.size(), b.size(), [&a](qsizetype row) { return a.at(row).slot; },
        [&b](qsizetype row) { return b.at(row).slot; },
        [this](qsizetype ra, qsizetype rb) { return sameLine(ra, rb); });
}

TaskSnapshotDiff::Plan TaskSnapshotDiff::groups() const
{
    const auto slotOf = [](const TaskSnapshot &snapshot) {
        return
            [&snapshot](qsizetype group) { return snapshot.entries().at(snapshot.groups().at(group).firstEntry).slot; };
    };
    return plan(m_before.groups().size(), m_after.groups().size(), slotOf(m_before), slotOf(m_after),
                [this](qsizetype ga, qsizetype gb) { return sameGroupRows(ga, gb); });
}
