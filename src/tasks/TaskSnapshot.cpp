/*
 * Builds the list of tasks to show from a list of notes. Each note's tasks come as a NoteTasks,
 * which holds completion flags and sort keys beside the tasks, so that filtering and sorting need
 * not look at the tasks again. build first fills the note slots and the counts, then lays out the
 * entries, either grouped by note or as one sorted flat list. Given a previous snapshot with the
 * same filter and sort mode, it carries over the entries of unchanged notes instead of starting
 * afresh.
 */
#include "TaskSnapshot.h"

#include "TaskSnapshotDiff.h"
#include "model/Note.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Sort keys: one integer per task that orders as the comparators do. A
// missing due date counts as the most distant day, after every dated task.
// Parsed dates lie between the years 1 and 9999, whose Julian days fit in
// 32 bits.
constexpr quint64 kNoDueDate = 0xFFFFFFFFu;

quint64 dueKey(const ParsedTask &task)
{
    const std::optional<QDate> day = task.dueDay();
    return day ? quint64(day->toJulianDay()) : kNoDueDate;
}

// Priority first, then the due date.
quint64 priorityKey(const ParsedTask &task)
{
    // The priority sits above the 32 bits of the day, so it decides first: a high task without a
    // date (0xFFFFFFFF) still comes before a medium one with any date (at least 1 << 32).
    return (quint64(task.priority()) << 32) | dueKey(task);
}

// The due date first, then the priority.
quint64 dateKey(const ParsedTask &task)
{
    // Two bits hold the four priorities. Day 2460000 with low priority gives 9840002, still below
    // 9840004, the next day with high priority.
    return (dueKey(task) << 2) | quint64(task.priority());
}

} // namespace

// done, priorityKeys and dateKeys run parallel to tasks: index i means the same task in each, so
// they must be filled together and in order.
std::shared_ptr<const TaskSnapshot::NoteTasks> TaskSnapshot::NoteTasks::of(const Note *note)
{
    auto read = std::make_shared<NoteTasks>();
    ParsedTask::parseAppending(note->content(), note->id(), read->tasks, read->lines);
    read->done.reserve(read->tasks.size());
    read->priorityKeys.reserve(read->tasks.size());
    read->dateKeys.reserve(read->tasks.size());
    for (const ParsedTask &task : std::as_const(read->tasks)) {
        read->done.append(task.isCompleted());
        read->priorityKeys.append(priorityKey(task));
        read->dateKeys.append(dateKey(task));
        read->completed += task.isCompleted();
    }
    read->title = note->title();
    return read;
}

// Keeps the answer for the last day asked. A task due today is not overdue, and one without a date
// never is, since its day part is the largest 32-bit value.
int TaskSnapshot::NoteTasks::overdueOn(QDate today) const
{
    if (m_overdueDay == today)
        return m_overdue;
    // The date key holds the due day above the priority's two bits.
    const quint64 day = quint64(today.toJulianDay());
    int overdue = 0;
    for (qsizetype i = 0; i < dateKeys.size(); ++i)
        overdue += !done.at(i) && (dateKeys.at(i) >> 2) < day;
    m_overdueDay = today;
    m_overdue = overdue;
    return overdue;
}

quint64 TaskSnapshot::NoteTasks::sortKey(TaskSortMode mode, int task) const
{
    switch (mode) {
    case TaskSortMode::ByPriority: return priorityKeys.at(task);
    case TaskSortMode::ByDate: return dateKeys.at(task);
    case TaskSortMode::ByNote: break;
    }
    return 0;
}

TaskSnapshot TaskSnapshot::build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                                 const DateUrgencyRater &rater)
{
    return build(notes, filter, sortMode, rater, [](Note *note) { return NoteTasks::of(note); });
}

// source is called once for each note and must not return null. A previous snapshot helps with
// grouped lists only if source hands out the same NoteTasks object for an unchanged note, because
// addGroups compares the pointers.
TaskSnapshot TaskSnapshot::build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                                 const DateUrgencyRater &rater, const NoteTasksSource &source,
                                 const TaskSnapshot *previous)
{
    TaskSnapshot snapshot;
    snapshot.m_filter = filter;
    snapshot.m_sortMode = sortMode;
    snapshot.m_today = rater.today();
    snapshot.m_notes.reserve(notes.size());
    Counts &counts = snapshot.m_counts;
    qsizetype taskCount = 0;
    for (Note *note : notes) {
        std::shared_ptr<const NoteTasks> read = source(note);
        counts.total += read->lines.total;
        counts.completed += read->lines.completed;
        // Listed open tasks: every open task passes all and pending, none
        // passes completed.
        if (filter != TaskFilter::Completed)
            counts.overdue += read->overdueOn(snapshot.m_today);
        taskCount += read->tasks.size();
        snapshot.m_notes.append(NoteSlot{note, std::move(read)});
    }
    counts.pending = counts.total - counts.completed;

    if (isFlat(sortMode) && previous && previous->filter() == filter && previous->sortMode() == sortMode) {
        snapshot.mergeEntries(*previous);
        return snapshot;
    }
    const bool grouped = !isFlat(sortMode);
    snapshot.m_entries.reserve(taskCount);
    if (grouped && previous && previous->filter() == filter && previous->sortMode() == sortMode) {
        snapshot.addGroups(*previous);
        return snapshot;
    }
    // Entries refer to notes by slot, their index in m_notes, so this runs only after all slots
    // are filled.
    for (int slot = 0; slot < snapshot.m_notes.size(); ++slot)
        snapshot.addEntries(slot, filter, grouped);
    if (!grouped)
        snapshot.sortEntries();
    return snapshot;
}

void TaskSnapshot::addEntries(int slot, TaskFilter filter, bool grouped)
{
    const NoteSlot &noteSlot = m_notes.at(slot);
    const NoteTasks &read = *noteSlot.read;
    const qsizetype firstEntry = m_entries.size();
    if (!grouped) {
        addEntries(slot, filter, m_entries);
        return;
    }
    // The entries get the index their group will have once appended. The group is added only if a
    // task passed the filter, so a note without listed tasks has no group.
    const int group = int(m_groups.size());
    for (int i = 0; i < read.done.size(); ++i) {
        if (accepts(filter, read.done.at(i)))
            m_entries.append(Entry{noteSlot.note, slot, i, group, 0});
    }
    if (m_entries.size() > firstEntry) {
        // The entry count covers the listed tasks, while the completed and task counts cover all
        // tasks of the note, whatever the filter.
        m_groups.append(Group{noteSlot.note, read.title, firstEntry, m_entries.size() - firstEntry, read.completed,
                              int(read.tasks.size())});
        m_notes[slot].group = group;
    }
}

// With A B C D before and B A C D now, B is found one place ahead, A is no longer found and is
// built anew, and C and D match again. Larger moves cost more rebuilding but give the same result.
void TaskSnapshot::addGroups(const TaskSnapshot &previous)
{
    // The last snapshot's notes are walked beside these: a note read as it
    // was then, found where it stood give or take the one note that moved,
    // takes its group from there without looking at its tasks again.
    const QList<NoteSlot> &before = previous.m_notes;
    qsizetype next = 0;
    for (int slot = 0; slot < m_notes.size(); ++slot) {
        const NoteSlot &noteSlot = m_notes.at(slot);
        qsizetype from = -1;
        if (next < before.size() && before.at(next).note == noteSlot.note) {
            from = next++;
        } else if (next + 1 < before.size() && before.at(next + 1).note == noteSlot.note) {
            from = next + 1;
            next += 2;
        }
        if (from >= 0 && before.at(from).read == noteSlot.read)
            copyGroup(previous, before.at(from).group, slot);
        else
            addEntries(slot, m_filter, true);
    }
}

// Task indexes stay valid because both snapshots share the same NoteTasks; slot, group and
// firstEntry are set anew, as groups above may have changed. A negative group means that the note
// had nothing listed, which holds again under the same filter.
void TaskSnapshot::copyGroup(const TaskSnapshot &previous, int group, int slot)
{
    if (group < 0)
        return;
    const int to = int(m_groups.size());
    Group copy = previous.m_groups.at(group);
    const qsizetype first = m_entries.size();
    for (qsizetype e = copy.firstEntry; e < copy.firstEntry + copy.entryCount; ++e)
        m_entries.append(Entry{copy.note, slot, previous.m_entries.at(e).task, to, 0});
    // Only now may firstEntry change, since the loop above reads the old range through it.
    copy.firstEntry = first;
    m_groups.append(copy);
    m_notes[slot].group = to;
}

// Appends unsorted entries with their sort key and no group; the callers put them in order.
void TaskSnapshot::addEntries(int slot, TaskFilter filter, QList<Entry> &entries) const
{
    const NoteSlot &noteSlot = m_notes.at(slot);
    const NoteTasks &read = *noteSlot.read;
    for (int i = 0; i < read.done.size(); ++i) {
        if (accepts(filter, read.done.at(i)))
            entries.append(Entry{noteSlot.note, slot, i, -1, read.sortKey(m_sortMode, i)});
    }
}

namespace {

// The flat lists' order: the key, then the note's place, then the line's.
bool flatOrder(const TaskSnapshot::Entry &a, const TaskSnapshot::Entry &b)
{
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    // Slot and task together are unique, so no two entries tie, and sorting and merging arrive at
    // the same order.
    return a.slot != b.slot ? a.slot < b.slot : a.task < b.task;
}

} // namespace

void TaskSnapshot::sortEntries()
{
    std::sort(m_entries.begin(), m_entries.end(), &flatOrder);
}

// Merges two sorted runs: with keys 3 and 7 kept and 5 and 9 changed, the result is 3, 5, 7, 9.
// The kept sort keys are reused, which is why build asks for the same sort mode.
void TaskSnapshot::mergeEntries(const TaskSnapshot &previous)
{
    // The notes left unchanged keep their order against each other and so
    // do their tasks in the list; the tasks of the others are sorted apart.
    const TaskSnapshotDiff diff(previous, *this);
    QList<Entry> changed;
    for (int slot = 0; slot < m_notes.size(); ++slot) {
        if (diff.isChangedAfter(slot))
            addEntries(slot, m_filter, changed);
    }
    std::sort(changed.begin(), changed.end(), &flatOrder);
    m_entries.reserve(previous.m_entries.size() + changed.size());
    auto next = changed.cbegin();
    for (const Entry &entry : previous.m_entries) {
        if (diff.isChangedBefore(entry.slot))
            continue;
        // The new slot must be in place before the comparison, because it breaks ties between
        // equal keys.
        const Entry kept{entry.note, diff.slotAfter(entry.slot), entry.task, -1, entry.sortKey};
        while (next != changed.cend() && flatOrder(*next, kept))
            m_entries.append(*next++);
        m_entries.append(kept);
    }
    while (next != changed.cend())
        m_entries.append(*next++);
}

// Searches the listed entries only, so a task that the filter left out gives -1.
qsizetype TaskSnapshot::indexOfEntry(const QUuid &noteId, int lineIndex) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const ParsedTask &candidate = task(m_entries.at(i));
        if (candidate.lineIndex() == lineIndex && candidate.noteId() == noteId)
            return i;
    }
    return -1;
}

// Gives -1 for a note without listed tasks, and for every note in a flat snapshot, which has no
// groups.
int TaskSnapshot::indexOfGroup(const QUuid &noteId) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).note->id() == noteId)
            return i;
    }
    return -1;
}

// Compares by the same key the flat list sorts by; tasks with equal priority and day come neither
// before nor after each other.
bool TaskSnapshot::priorityOrder(const ParsedTask &a, const ParsedTask &b)
{
    return priorityKey(a) < priorityKey(b);
}

bool TaskSnapshot::dateOrder(const ParsedTask &a, const ParsedTask &b)
{
    return dateKey(a) < dateKey(b);
}
