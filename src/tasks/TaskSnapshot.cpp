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

int TaskSnapshot::NoteTasks::overdueOn(QDate today) const
{
    // The date key holds the due day above the priority's two bits.
    const quint64 day = quint64(today.toJulianDay());
    int overdue = 0;
    for (qsizetype i = 0; i < dateKeys.size(); ++i)
        overdue += !done.at(i) && (dateKeys.at(i) >> 2) < day;
    return overdue;
}

TaskSnapshot TaskSnapshot::build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                                 const DateUrgencyRater &rater)
{
    return build(notes, filter, sortMode, rater, [](Note *note) { return NoteTasks::of(note); });
}

TaskSnapshot TaskSnapshot::build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                                 const DateUrgencyRater &rater, const NoteTasksSource &source)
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

    const bool grouped = !isFlat(sortMode);
    snapshot.m_entries.reserve(taskCount);
    for (int slot = 0; slot < snapshot.m_notes.size(); ++slot)
        snapshot.addEntries(slot, filter, grouped);

    if (sortMode == TaskSortMode::ByPriority)
        snapshot.sortEntries(&NoteTasks::priorityKeys);
    else if (sortMode == TaskSortMode::ByDate)
        snapshot.sortEntries(&NoteTasks::dateKeys);
    return snapshot;
}

void TaskSnapshot::addEntries(int slot, TaskFilter filter, bool grouped)
{
    const NoteSlot &noteSlot = m_notes.at(slot);
    const NoteTasks &read = *noteSlot.read;
    const qsizetype firstEntry = m_entries.size();
    const int group = grouped ? int(m_groups.size()) : -1;
    for (int i = 0; i < read.done.size(); ++i) {
        if (accepts(filter, read.done.at(i)))
            m_entries.append(Entry{noteSlot.note, slot, i, group});
    }
    if (grouped && m_entries.size() > firstEntry) {
        m_groups.append(Group{noteSlot.note, read.title, firstEntry, m_entries.size() - firstEntry, read.completed,
                              int(read.tasks.size())});
    }
}

void TaskSnapshot::sortEntries(QList<quint64> NoteTasks::*keys)
{
    // Each key was read with its note; equal keys keep the list's order.
    std::vector<std::pair<quint64, qsizetype>> keyed;
    keyed.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        keyed.emplace_back((*m_notes.at(entry.slot).read.*keys).at(entry.task), i);
    }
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
