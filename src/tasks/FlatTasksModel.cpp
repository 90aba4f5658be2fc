/*
 * Presents a task snapshot as a flat list, one row per entry, and turns the step from one snapshot
 * to the next into the smallest signals it can. A new filter or sort mode resets the model;
 * otherwise a diff gives runs of rows to remove and insert, followed by dataChanged for altered
 * rows. While those runs are applied, m_pending knows which snapshot each row belongs to, so reads
 * must go through snapshotOf().
 */
#include "FlatTasksModel.h"

FlatTasksModel::FlatTasksModel(QObject *parent) : QAbstractListModel(parent) {}

void FlatTasksModel::setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot)
{
    // Holding a share keeps the old snapshot alive for the comparisons made after m_data has moved
    // on.
    const std::shared_ptr<const TaskSnapshot> old = m_data.sharedSnapshot();
    if (old->filter() != snapshot->filter() || old->sortMode() != snapshot->sortMode()) {
        beginResetModel();
        m_data.setSnapshot(std::move(snapshot));
        endResetModel();
        return;
    }
    const TaskSnapshotDiff diff(*old, *snapshot);
    const TaskSnapshotDiff::Plan plan = diff.entries();
    if (plan.changesRows())
        applyMovePlan(plan, snapshot);
    else
        m_data.setSnapshot(snapshot);

    const qsizetype count = snapshot->entries().size();
    // A new day can change the rating of any due date, so all rows are reported.
    if (snapshot->today() != old->today()) {
        if (count > 0)
            Q_EMIT dataChanged(index(0), index(int(count - 1)));
        return;
    }
    // Starts out all false, so freshly inserted rows are not reported a second time.
    QList<bool> changed(count);
    for (const qsizetype row : plan.kept)
        changed[row] = !TaskItemData::sameTask(*old, row, *snapshot, row);
    // The last row has no divider below it.
    if (plan.changesRows() && count > 0)
        changed[count - 1] = true;
    forEachChangedRun(
        count, [&changed](qsizetype row) { return changed.at(row); },
        [this](qsizetype first, qsizetype last) { Q_EMIT dataChanged(index(int(first)), index(int(last))); });
}

void FlatTasksModel::applyMovePlan(const TaskSnapshotDiff::Plan &plan, std::shared_ptr<const TaskSnapshot> next)
{
    m_pending.start(m_data.sharedSnapshot(), m_data.snapshot()->entries().size());
    // Back to front, so the numbers of earlier runs stay valid: with runs 2 to 3 and 7 to 8,
    // removing 7 to 8 first leaves 2 and 3 in place.
    for (auto run = plan.removed.crbegin(); run != plan.removed.crend(); ++run) {
        beginRemoveRows({}, int(run->first), int(run->second));
        m_pending.remove(*run);
        endRemoveRows();
    }
    // Swapped between the two phases: the inserted rows read from the new snapshot, while
    // m_pending still holds the old one.
    m_data.setSnapshot(std::move(next));
    for (const TaskSnapshotDiff::Run &run : plan.inserted) {
        beginInsertRows({}, int(run.first), int(run.second));
        // Must happen between begin and end, since rowCount() answers from m_pending and views
        // expect the count to change exactly there.
        m_pending.insertNext(run);
        endInsertRows();
    }
    m_pending.finish();
}

const TaskSnapshot &FlatTasksModel::snapshotOf(int row, qsizetype *entry) const
{
    if (m_pending.isActive())
        return m_pending.at(row, *m_data.snapshot(), entry);
    *entry = row;
    return *m_data.snapshot();
}

int FlatTasksModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_pending.isActive() ? int(m_pending.size()) : int(m_data.snapshot()->entries().size());
}

QVariant FlatTasksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    qsizetype entry = 0;
    const TaskSnapshot &snapshot = snapshotOf(index.row(), &entry);
    return m_data.taskData(snapshot, entry, role);
}

Qt::ItemFlags FlatTasksModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemNeverHasChildren : flags;
}

QHash<int, QByteArray> FlatTasksModel::roleNames() const
{
    return TaskItemData::roleNames();
}

const ParsedTask *FlatTasksModel::taskAt(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return nullptr;
    qsizetype entry = 0;
    const TaskSnapshot &snapshot = snapshotOf(index.row(), &entry);
    // The pointer leads into the snapshot and is good only as long as that snapshot is held.
    return &snapshot.task(snapshot.entries().at(entry));
}

Note *FlatTasksModel::noteAt(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return nullptr;
    qsizetype entry = 0;
    return snapshotOf(index.row(), &entry).entries().at(entry).note;
}

QModelIndex FlatTasksModel::indexOfTask(const QUuid &noteId, int lineIndex) const
{
    // Entry numbers equal row numbers whenever no move plan is being applied.
    const qsizetype entry = m_data.snapshot()->indexOfEntry(noteId, lineIndex);
    return entry < 0 ? QModelIndex() : index(int(entry));
}
