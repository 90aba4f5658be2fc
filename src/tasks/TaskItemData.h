#pragma once

#include "DateUrgency.h"
#include "TaskSnapshot.h"

#include <QHash>
#include <QVariant>
#include <memory>

// What the task list models answer for a row: the roles shared by the
// grouped and the flat model, read from one snapshot. Due-date texts are
// formatted once per day and snapshot.
class TaskItemData
{
public:
    enum class Kind { Group, Task };

    enum Role {
        KindRole = Qt::UserRole + 1, // Kind, as int
        NoteRole,                    // the Note, as QObject *
        TaskIdRole,                  // the task's id text
        LineIndexRole,
        CompletedRole,
        PriorityRole,       // TaskPriority, as int
        DueDateRole,        // Date, or nothing
        UrgencyRole,        // DateUrgency, as int
        DueDateLabelRole,   // the pill's text, or nothing
        CompletedCountRole, // groups: done tasks of the note
        TaskCountRole,      // groups: all tasks of the note
        IsLastInGroupRole,  // tasks: the last listed task of its group
    };

    static QHash<int, QByteArray> roleNames();

    const TaskSnapshot *snapshot() const { return m_snapshot.get(); }
    std::shared_ptr<const TaskSnapshot> sharedSnapshot() const { return m_snapshot; }
    // Rows are rated against the snapshot's day.
    void setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot);

    // Display text and the roles above for the listed task at entry.
    QVariant taskData(qsizetype entry, int role) const { return taskData(*m_snapshot, entry, role); }
    // The same from another snapshot, for rows that a model still shows
    // from its last snapshot while it moves to the next.
    QVariant taskData(const TaskSnapshot &snapshot, qsizetype entry, int role) const;
    // Display text (the note's title) and the roles above for a group.
    QVariant groupData(int group, int role) const { return groupData(*m_snapshot, group, role); }
    QVariant groupData(const TaskSnapshot &snapshot, int group, int role) const;
    // Whether entry ea of a and eb of b read the same: same line, state and text.
    static bool sameTask(const TaskSnapshot &a, qsizetype ea, const TaskSnapshot &b, qsizetype eb);
    static bool sameGroup(const TaskSnapshot::Group &a, const TaskSnapshot::Group &b);

private:
    QString dueDateLabel(QDate day) const;

    std::shared_ptr<const TaskSnapshot> m_snapshot = std::make_shared<TaskSnapshot>();
    DateUrgencyRater m_rater;
    mutable QHash<qint64, QString> m_labels;
};

// Calls changed(first, last) for each run of rows in [0, count) for which
// differs(row) is true.
template<class Differs, class Changed> void forEachChangedRun(qsizetype count, Differs differs, Changed changed)
{
    qsizetype runStart = -1;
    for (qsizetype row = 0; row <= count; ++row) {
        const bool d = row < count && differs(row);
        if (d && runStart < 0)
            runStart = row;
        else if (!d && runStart >= 0) {
            changed(runStart, row - 1);
            runStart = -1;
        }
    }
}
