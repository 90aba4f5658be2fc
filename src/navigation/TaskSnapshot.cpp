/*
 * Turns the checklist tasks of a list of notes into one list of entries, shaped by a filter and a
 * sort mode. build() passes each note through addNote(), which appends to the shared task, entry
 * and group lists, and only then counts overdue tasks and sorts, as both steps read the collected
 * entries. Entries name their task by index, so sorting moves entries while the parsed tasks stay
 * in place.
 */
#include "TaskSnapshot.h"

#include "model/Note.h"

#include <algorithm>
#include <limits>

namespace {

// A missing due date counts as the most distant day, after every dated task.
qint64 dueKey(const ParsedTask &task)
{
    const std::optional<QDate> day = task.dueDay();
    return day ? day->toJulianDay() : std::numeric_limits<qint64>::max();
}

} // namespace

TaskSnapshot TaskSnapshot::build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                                 const DateUrgencyRater &rater)
{
    TaskSnapshot snapshot;
    snapshot.m_filter = filter;
    snapshot.m_sortMode = sortMode;
    const bool grouped = !isFlat(sortMode);
    for (Note *note : notes)
        snapshot.addNote(note, filter, grouped);

    Counts &counts = snapshot.m_counts;
    counts.pending = counts.total - counts.completed;
    // Total and completed cover all tasks of the notes, but overdue covers only tasks the filter
    // let in, because it walks the entries.
    for (const Entry &entry : std::as_const(snapshot.m_entries)) {
        const ParsedTask &task = snapshot.task(entry);
        if (!task.isCompleted() && rater.urgencyOfDay(task.dueDay()) == DateUrgency::Overdue)
            ++counts.overdue;
    }

    if (sortMode == TaskSortMode::ByPriority)
        snapshot.sortEntries(&TaskSnapshot::priorityOrder);
    else if (sortMode == TaskSortMode::ByDate)
        snapshot.sortEntries(&TaskSnapshot::dateOrder);
    return snapshot;
}

void TaskSnapshot::addNote(Note *note, TaskFilter filter, bool grouped)
{
    m_counts.total += note->checklistItemCount();
    m_counts.completed += note->completedChecklistItemCount();

    // Parsing appends to the list all notes share, so this note's tasks run from first to the end:
    // with 5 tasks present and 3 added, indexes 5 to 7.
    const qsizetype first = m_tasks.size();
    ParsedTask::parseAppending(note->content(), note->id(), m_tasks);
    const qsizetype firstEntry = m_entries.size();
    int completed = 0;
    for (qsizetype i = first; i < m_tasks.size(); ++i) {
        const bool done = m_tasks.at(i).isCompleted();
        completed += done;
        // The group index is taken before the group exists; it holds because one accepted task is
        // enough for the group to be appended below.
        if (accepts(filter, done))
            m_entries.append(Entry{i, note, grouped ? int(m_groups.size()) : -1});
    }
    // A note without accepted tasks gets no group. The group's completed and total numbers still
    // include tasks the filter hid.
    if (grouped && m_entries.size() > firstEntry) {
        m_groups.append(Group{note, note->title(), firstEntry, m_entries.size() - firstEntry, completed,
                              int(m_tasks.size() - first)});
    }
}

void TaskSnapshot::sortEntries(bool (*before)(const ParsedTask &, const ParsedTask &))
{
    // Stable, so equal tasks keep the order of the notes and of the tasks within them.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [&](const Entry &a, const Entry &b) { return before(task(a), task(b)); });
}

qsizetype TaskSnapshot::indexOfEntry(const QUuid &noteId, int lineIndex) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const ParsedTask &candidate = task(m_entries.at(i));
        if (candidate.lineIndex() == lineIndex && candidate.noteId() == noteId)
            return i;
    }
    return -1;
}

int TaskSnapshot::indexOfGroup(const QUuid &noteId) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).note->id() == noteId)
            return i;
    }
    return -1;
}

bool TaskSnapshot::priorityOrder(const ParsedTask &a, const ParsedTask &b)
{
    if (a.priority() != b.priority())
        return a.priority() < b.priority();
    return dueKey(a) < dueKey(b);
}

bool TaskSnapshot::dateOrder(const ParsedTask &a, const ParsedTask &b)
{
    const qint64 dueA = dueKey(a);
    const qint64 dueB = dueKey(b);
    if (dueA == dueB)
        return a.priority() < b.priority();
    return dueA < dueB;
}
