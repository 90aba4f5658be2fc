#include "TaskGroupsModel.h"

// A task row's internal id is its group's row + 1. A group row's has the
// top bit set and the rest spread over the row: views keep persistent
// indexes of expanded groups in a hash of the model, and a hash of indexes
// mixes row and internal id in a way that would pile nearby groups together.
namespace {

constexpr quintptr kGroupBit = quintptr(1) << (sizeof(quintptr) * 8 - 1);

quintptr groupId(int row)
{
    const quintptr mixed = quintptr((quint64(row) + 1) * 0x9E3779B97F4A7C15ull);
    return kGroupBit | (mixed >> 1);
}

} // namespace

TaskGroupsModel::TaskGroupsModel(QObject *parent) : QAbstractItemModel(parent) {}

bool TaskGroupsModel::sameShape(const TaskSnapshot &a, const TaskSnapshot &b) const
{
    if (a.groups().size() != b.groups().size() || a.entries().size() != b.entries().size())
        return false;
    for (qsizetype g = 0; g < a.groups().size(); ++g) {
        const TaskSnapshot::Group &ga = a.groups().at(g);
        const TaskSnapshot::Group &gb = b.groups().at(g);
        if (ga.note != gb.note || ga.entryCount != gb.entryCount)
            return false;
    }
    return TaskItemData::sameLines(a, b, 0, a.entries().size());
}

void TaskGroupsModel::setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot)
{
    const std::shared_ptr<const TaskSnapshot> old = m_data.sharedSnapshot();
    if (!sameShape(*old, *snapshot)) {
        beginResetModel();
        m_data.setSnapshot(std::move(snapshot));
        endResetModel();
        return;
    }
    const bool newDay = snapshot->today() != old->today();
    m_data.setSnapshot(snapshot);
    const QList<TaskSnapshot::Group> &groups = snapshot->groups();
    forEachChangedRun(
        groups.size(), [&](qsizetype g) { return !TaskItemData::sameGroup(old->groups().at(g), groups.at(g)); },
        [&](qsizetype first, qsizetype last) { Q_EMIT dataChanged(index(int(first), 0), index(int(last), 0)); });
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const TaskSnapshot::Group &group = groups.at(g);
        const QModelIndex parent = index(int(g), 0);
        forEachChangedRun(
            group.entryCount,
            [&](qsizetype row) { return newDay || !TaskItemData::sameTask(*old, *snapshot, group.firstEntry + row); },
            [&](qsizetype first, qsizetype last) {
                Q_EMIT dataChanged(index(int(first), 0, parent), index(int(last), 0, parent));
            });
    }
}

QModelIndex TaskGroupsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, groupId(row));
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex TaskGroupsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || isGroup(child))
        return {};
    const int group = int(child.internalId() - 1);
    return createIndex(group, 0, groupId(group));
}

int TaskGroupsModel::rowCount(const QModelIndex &parent) const
{
    const TaskSnapshot *snapshot = m_data.snapshot();
    if (!parent.isValid())
        return int(snapshot->groups().size());
    if (!isGroup(parent) || parent.column() != 0)
        return 0;
    return int(snapshot->groups().at(parent.row()).entryCount);
}

int TaskGroupsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

qsizetype TaskGroupsModel::entryOf(const QModelIndex &index) const
{
    const TaskSnapshot::Group &group = m_data.snapshot()->groups().at(int(index.internalId() - 1));
    return group.firstEntry + index.row();
}

Qt::ItemFlags TaskGroupsModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    return !index.isValid() || isGroup(index) ? flags : flags | Qt::ItemNeverHasChildren;
}

bool TaskGroupsModel::isGroup(const QModelIndex &index) const
{
    return index.isValid() && (index.internalId() & kGroupBit);
}

QVariant TaskGroupsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (isGroup(index))
        return m_data.groupData(index.row(), role);
    return m_data.taskData(entryOf(index), role);
}

QHash<int, QByteArray> TaskGroupsModel::roleNames() const
{
    return TaskItemData::roleNames();
}

const ParsedTask *TaskGroupsModel::taskAt(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || isGroup(index))
        return nullptr;
    return &m_data.snapshot()->task(m_data.snapshot()->entries().at(entryOf(index)));
}

Note *TaskGroupsModel::noteAt(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return nullptr;
    if (isGroup(index))
        return m_data.snapshot()->groups().at(index.row()).note;
    return m_data.snapshot()->entries().at(entryOf(index)).note;
}

QModelIndex TaskGroupsModel::indexOfGroup(const QUuid &noteId) const
{
    const int group = m_data.snapshot()->indexOfGroup(noteId);
    return group < 0 ? QModelIndex() : index(group, 0);
}

QModelIndex TaskGroupsModel::indexOfTask(const QUuid &noteId, int lineIndex) const
{
    const qsizetype entry = m_data.snapshot()->indexOfEntry(noteId, lineIndex);
    if (entry < 0)
        return {};
    const TaskSnapshot::Entry &e = m_data.snapshot()->entries().at(entry);
    if (e.group < 0)
        return {};
    const TaskSnapshot::Group &group = m_data.snapshot()->groups().at(e.group);
    return index(int(entry - group.firstEntry), 0, index(e.group, 0));
}
