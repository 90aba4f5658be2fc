/*
 * Answers what a row shows, role by role, from a snapshot's entries and groups. Each new snapshot
 * goes through setSnapshot, which also sets the day that urgencies and due-date labels are
 * measured against. Labels are cached, and the cache lasts as long as that day does. The two
 * comparison functions tell whether a row of one snapshot reads the same as a row of another.
 */
#include "TaskItemData.h"

#include "TaskDueDateLabel.h"
#include "TaskTitleText.h"
#include "model/Note.h"
#include "platform/style/ToolTipText.h"

QHash<int, QByteArray> TaskItemData::roleNames()
{
    return {
        {Qt::DisplayRole, "display"},
        {KindRole, "kind"},
        {NoteRole, "note"},
        {TaskIdRole, "taskId"},
        {LineIndexRole, "lineIndex"},
        {CompletedRole, "completed"},
        {PriorityRole, "priority"},
        {DueDateRole, "dueDate"},
        {UrgencyRole, "urgency"},
        {DueDateLabelRole, "dueDateLabel"},
        {CompletedCountRole, "completedCount"},
        {TaskCountRole, "taskCount"},
        {IsLastInGroupRole, "isLastInGroup"},
    };
}

// The snapshot must not be null, since its day is read at once. The labels depend on the rater's
// day, so they are dropped when it changes; snapshots of the same day go on sharing them.
void TaskItemData::setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot)
{
    m_snapshot = std::move(snapshot);
    if (m_snapshot->today() != m_rater.today()) {
        m_rater = DateUrgencyRater(m_snapshot->today());
        m_labels.clear();
    }
}

// The cache is filled on demand from a const method, one text per Julian day, so tasks due on the
// same day share one label.
QString TaskItemData::dueDateLabel(QDate day) const
{
    auto it = m_labels.constFind(day.toJulianDay());
    if (it == m_labels.cend())
        it = m_labels.insert(day.toJulianDay(), taskDueDateLabel(Date::fromDateTime(day.startOfDay()), m_rater));
    return *it;
}

// Entry must be a valid index of the snapshot passed in. Urgency and label still come from this
// object's rater, so they follow the current snapshot's day even for rows of another one.
QVariant TaskItemData::taskData(const TaskSnapshot &snapshot, qsizetype entry, int role) const
{
    const TaskSnapshot::Entry &e = snapshot.entries().at(entry);
    const ParsedTask &task = snapshot.task(e);
    switch (role) {
    case Qt::DisplayRole: return TaskTitleText::shown(task.title());
    case Qt::ToolTipRole: return ToolTipText::plain(TaskTitleText::shown(task.title()));
    case KindRole: return int(Kind::Task);
    case NoteRole: return QVariant::fromValue<QObject *>(e.note);
    case TaskIdRole: return task.id();
    case LineIndexRole: return task.lineIndex();
    case CompletedRole: return task.isCompleted();
    case PriorityRole: return int(task.priority());
    case DueDateRole: return task.dueDate() ? QVariant::fromValue(*task.dueDate()) : QVariant();
    case UrgencyRole: return int(m_rater.urgencyOfDay(task.dueDay()));
    case DueDateLabelRole: return task.dueDay() ? QVariant(dueDateLabel(*task.dueDay())) : QVariant();
    case IsLastInGroupRole: {
        // Flat entries carry no group, so the whole list counts as one. In a group with firstEntry
        // 5 and entryCount 3, entry 7 is the last, as 7 + 1 equals 5 + 3.
        if (e.group < 0)
            return entry + 1 == snapshot.entries().size();
        const TaskSnapshot::Group &group = snapshot.groups().at(e.group);
        return entry + 1 == group.firstEntry + group.entryCount;
    }
    }
    return {};
}

QVariant TaskItemData::groupData(const TaskSnapshot &snapshot, int group, int role) const
{
    const TaskSnapshot::Group &g = snapshot.groups().at(group);
    switch (role) {
    case Qt::DisplayRole: return g.title;
    case Qt::ToolTipRole: return ToolTipText::plain(g.title);
    case KindRole: return int(Kind::Group);
    case NoteRole: return QVariant::fromValue<QObject *>(g.note);
    case CompletedCountRole: return g.completedCount;
    case TaskCountRole: return g.taskCount;
    }
    return {};
}

bool TaskItemData::sameTask(const TaskSnapshot &a, qsizetype ea, const TaskSnapshot &b, qsizetype eb)
{
    // The same text gives the same title and markers; comparing it costs no
    // title to be made.
    const ParsedTask &ta = a.task(a.entries().at(ea));
    const ParsedTask &tb = b.task(b.entries().at(eb));
    return ta.isCompleted() == tb.isCompleted() && ta.lineIndex() == tb.lineIndex() && ta.noteId() == tb.noteId()
        && ta.text() == tb.text();
}

// firstEntry is left out on purpose of the comparison: a group that only shifted because others
// grew or shrank still reads the same.
bool TaskItemData::sameGroup(const TaskSnapshot::Group &a, const TaskSnapshot::Group &b)
{
    return a.note == b.note && a.title == b.title && a.completedCount == b.completedCount && a.taskCount == b.taskCount
        && a.entryCount == b.entryCount;
}
