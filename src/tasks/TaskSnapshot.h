#pragma once

#include "DateUrgency.h"
#include "ParsedTask.h"
#include "TaskFilter.h"
#include "TaskSortMode.h"
#include "model/Note.h"

#include <QList>
#include <QString>
#include <functional>

// One reading of every task of every note, laid out as the all-tasks view
// shows it under one filter and one sort mode: the flat list of (task, note)
// pairs, the groups of the grouped list, and the header's counts. Built
// anew after every change; it keeps pointers to the notes it read, which
// the model context keeps alive.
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
        qsizetype task = 0; // index into tasks()
        Note *note = nullptr;
        int group = -1;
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

    // One note's tasks as read from its content, with its checklist counts.
    struct NoteTasks
    {
        QList<ParsedTask> tasks;
        Note::ChecklistCounts lines;

        static NoteTasks of(const Note *note);
    };
    // Gives a note's tasks; the view keeps them between snapshots and reads
    // again only the notes whose content changed.
    using NoteTasksSource = std::function<const NoteTasks &(Note *)>;

    TaskSnapshot() = default;

    // Reads the notes in the order given (the view passes newest change
    // first) and lays their tasks out. Each note is parsed once.
    static TaskSnapshot build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                              const DateUrgencyRater &rater);
    // The same with each note's tasks from source.
    static TaskSnapshot build(const QList<Note *> &notes, TaskFilter filter, TaskSortMode sortMode,
                              const DateUrgencyRater &rater, const NoteTasksSource &source);

    TaskFilter filter() const { return m_filter; }
    TaskSortMode sortMode() const { return m_sortMode; }
    // The day the tasks were rated against.
    QDate today() const { return m_today; }

    // Every task of every note, in note order then line order.
    const QList<ParsedTask> &tasks() const { return m_tasks; }
    const ParsedTask &task(const Entry &entry) const { return m_tasks.at(entry.task); }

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
    void addNote(Note *note, const NoteTasks &read, TaskFilter filter, bool grouped, Note::ChecklistCounts &lines);
    void sortEntries(quint64 (*key)(const ParsedTask &));

    TaskFilter m_filter = TaskFilter::All;
    TaskSortMode m_sortMode = TaskSortMode::ByNote;
    QDate m_today;
    QList<ParsedTask> m_tasks;
    QList<Entry> m_entries;
    QList<Group> m_groups;
    Counts m_counts;
};
