#include "TaskSnapshot.h"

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
    return (quint64(task.priority()) << 32) | dueKey(task);
}

// The due date first, then the priority.
quint64 dateKey(const ParsedTask &task)
{
    return (dueKey(task) << 2) | quint64(task.priority());
}

} // namespace

TaskSnapshot::NoteTasks TaskSnapshot::NoteTasks::of(const Note *note)
{
    NoteTasks read;
    ParsedTask::parseAppending(note->content(), note->id(), read.tasks, read.lines);
    return read;
}

TaskSnapshot TaskSnapshot::build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                                 const DateUrgencyRater &rater)
{
    NoteTasks read;
    return build(notes, filter, sortMode, rater, [&read](Note *note) -> const NoteTasks & {
        read = NoteTasks::of(note);
        return read;
    });
}

TaskSnapshot TaskSnapshot::build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                                 const DateUrgencyRater &rater, const NoteTasksSource &source)
{
    TaskSnapshot snapshot;
    snapshot.m_filter = filter;
    snapshot.m_sortMode = sortMode;
    snapshot.m_today = rater.today();
    const bool grouped = !isFlat(sortMode);
    Note::ChecklistCounts lines;
    for (Note *note : notes)
        snapshot.addNote(note, source(note), filter, grouped, lines);
    Counts &counts = snapshot.m_counts;
    counts.total = lines.total;
    counts.completed = lines.completed;
    counts.pending = counts.total - counts.completed;

    for (const Entry &entry : std::as_const(snapshot.m_entries)) {
        const ParsedTask &task = snapshot.task(entry);
        if (!task.isCompleted() && rater.urgencyOfDay(task.dueDay()) == DateUrgency::Overdue)
            ++counts.overdue;
    }

    if (sortMode == TaskSortMode::ByPriority)
        snapshot.sortEntries(&priorityKey);
    else if (sortMode == TaskSortMode::ByDate)
        snapshot.sortEntries(&dateKey);
    return snapshot;
}

void TaskSnapshot::addNote(Note *note, const NoteTasks &read, TaskFilter filter, bool grouped,
                           Note::ChecklistCounts &lines)
{
    const qsizetype first = m_tasks.size();
    m_tasks.append(read.tasks);
    lines.total += read.lines.total;
    lines.completed += read.lines.completed;
    const qsizetype firstEntry = m_entries.size();
    int completed = 0;
    for (qsizetype i = first; i < m_tasks.size(); ++i) {
        const bool done = m_tasks.at(i).isCompleted();
        completed += done;
        if (accepts(filter, done))
            m_entries.append(Entry{i, note, grouped ? int(m_groups.size()) : -1});
    }
    if (grouped && m_entries.size() > firstEntry) {
        m_groups.append(Group{note, note->title(), firstEntry, m_entries.size() - firstEntry, completed,
                              int(m_tasks.size() - first)});
    }
}

void TaskSnapshot::sortEntries(quint64 (*key)(const ParsedTask &))
{
    // Each key is read once; equal keys keep the list's order.
    std::vector<std::pair<quint64, qsizetype>> keyed;
    keyed.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        keyed.emplace_back(key(task(m_entries.at(i))), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (const auto &[k, i] : keyed)
        sorted.append(m_entries.at(i));
    m_entries = std::move(sorted);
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
    return priorityKey(a) < priorityKey(b);
}

bool TaskSnapshot::dateOrder(const ParsedTask &a, const ParsedTask &b)
{
    return dateKey(a) < dateKey(b);
}
