#pragma once

#include "DateUrgency.h"
#include "ParsedTask.h"
#include "TaskFilter.h"
#include "TaskSortMode.h"
#include "model/Note.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One reading of every task of every note, laid out as the all-tasks view
// shows it under one filter and one sort mode: the flat list of (task, note)
// pairs, the groups of the grouped list, and the header's counts. Built
// anew after every change from each note's reading, which snapshots share:
// a note read once is never copied. It keeps pointers to the notes it read,
// which the model context keeps alive.
class TaskSnapshot
{
public:
    struct Counts
    {
        int total = 0;     // checklist lines of every note, titled or not
        int completed = 0; // done checklist lines
        int pending = 0;   // total minus completed
        int overdue = 0;   // open listed tasks due before today
    };

    // One listed task with its note; group is the index of its group in the
    // grouped list, -1 in the flat ones.
    struct Entry
    {
        Note *note = nullptr;
        int slot = 0; // the note's place in the notes read
        int task = 0; // the task's place among its note's tasks
        int group = -1;
        quint64 sortKey = 0; // the flat lists' key; 0 in the grouped one
    };

    // A note with at least one task that passes the filter; its listed tasks
    // are entries [firstEntry, firstEntry + entryCount). The badge counts all
    // of the note's tasks, whatever the filter.
    struct Group
    {
        Note *note = nullptr;
        QString title;
        qsizetype firstEntry = 0;
        qsizetype entryCount = 0;
        int completedCount = 0;
        int taskCount = 0;
    };

    // One note's tasks as read from its content, with its checklist counts,
    // its title and each task's sort keys, read once.
    struct NoteTasks
    {
        QList<ParsedTask> tasks;
        QList<bool> done; // each task's state
        QList<quint64> priorityKeys;
        QList<quint64> dateKeys;
        Note::ChecklistCounts lines;
        int completed = 0; // done tasks
        QString title;

        // Open tasks due before the day.
        int overdueOn(QDate today) const;
        // The sort key of a task in a flat list.
        quint64 sortKey(TaskSortMode mode, int task) const;

        static std::shared_ptr<const NoteTasks> of(const Note *note);

    private:
        // The last overdue count, kept for its day.
        mutable QDate m_overdueDay;
        mutable int m_overdue = 0;
    };
    // Gives a note's tasks; the view keeps them between snapshots and reads
    // again only the notes that changed.
    using NoteTasksSource = std::function<std::shared_ptr<const NoteTasks>(Note *)>;

    // A note as read for this snapshot, in note order.
    struct NoteSlot
    {
        Note *note = nullptr;
        std::shared_ptr<const NoteTasks> read;
        int group = -1; // the note's group in the grouped list, if any
    };

    TaskSnapshot() = default;

    // Reads the notes in the order given (the view passes newest change
    // first) and lays their tasks out. Each note is parsed once.
    static TaskSnapshot build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                              const DateUrgencyRater &rater);
    // The same with each note's tasks from source. Given an earlier
    // snapshot of the same filter and sort mode, the notes read as they were
    // then keep what it made of them: a flat list keeps their order and
    // sorts only the tasks of the other notes, merging them in; the grouped
    // list copies their groups.
    static TaskSnapshot build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                              const DateUrgencyRater &rater, const NoteTasksSource &source,
                              const TaskSnapshot *previous = nullptr);

    TaskFilter filter() const { return m_filter; }
    TaskSortMode sortMode() const { return m_sortMode; }
    // The day the tasks were rated against.
    QDate today() const { return m_today; }

    // Every note read, in note order, with its tasks.
    const QList<NoteSlot> &notes() const { return m_notes; }
    const ParsedTask &task(const Entry &entry) const { return m_notes.at(entry.slot).read->tasks.at(entry.task); }

    // The tasks that pass the filter, in the sort mode's order: by note
    // (note order, then line order), or stably sorted by priority or date.
    const QList<Entry> &entries() const { return m_entries; }
    // The groups of the grouped list, in note order; empty in the flat modes.
    const QList<Group> &groups() const { return m_groups; }
    const Counts &counts() const { return m_counts; }
    // Nothing to list under the filter: the view shows its empty state.
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The listed entry of a note's line, or -1.
    qsizetype indexOfEntry(const QUuid &noteId, int lineIndex) const;
    // The group of a note, or -1.
    int indexOfGroup(const QUuid &noteId) const;

    // Whether a goes before b in the list by priority: higher priority
    // first; equal priorities, earlier due date first (no date last).
    static bool priorityOrder(const ParsedTask &a, const ParsedTask &b);
    // Whether a goes before b in the list by date: earlier due date first
    // (no date last); equal dates (or none on both), higher priority first.
    static bool dateOrder(const ParsedTask &a, const ParsedTask &b);

private:
    void addEntries(int slot, TaskFilter filter, bool grouped);
    void addGroups(const TaskSnapshot &previous);
    void copyGroup(const TaskSnapshot &previous, int group, int slot);
    void addEntries(int slot, TaskFilter filter, QList<Entry> &entries) const;
    void sortEntries();
    void mergeEntries(const TaskSnapshot &previous);

    TaskFilter m_filter = TaskFilter::All;
    TaskSortMode m_sortMode = TaskSortMode::ByNote;
    QDate m_today;
    QList<NoteSlot> m_notes;
    QList<Entry> m_entries;
    QList<Group> m_groups;
    Counts m_counts;
};
