#include "FlatTasksModel.h"

FlatTasksModel::FlatTasksModel(QObject *parent) : QAbstractListModel(parent) {}

void FlatTasksModel::setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot)
{
    const std::shared_ptr<const TaskSnapshot> old = m_data.sharedSnapshot();
    const qsizetype count = snapshot->entries().size();
    if (old->entries().size() != count || !TaskItemData::sameLines(*old, *snapshot, 0, count)) {
        beginResetModel();
        m_data.setSnapshot(std::move(snapshot));
        endResetModel();
        return;
    }
    const bool newDay = snapshot->today() != old->today();
    m_data.setSnapshot(snapshot);
    forEachChangedRun(
        count, [&](qsizetype row) { return newDay || !TaskItemData::sameTask(*old, *snapshot, row); },
        [&](qsizetype first, qsizetype last) { Q_EMIT dataChanged(index(int(first)), index(int(last))); });
}

int FlatTasksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_data.snapshot()->entries().size());
}

QVariant FlatTasksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_data.taskData(index.row(), role);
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
    return &m_data.snapshot()->task(m_data.snapshot()->entries().at(index.row()));
}

Note *FlatTasksModel::noteAt(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return nullptr;
    return m_data.snapshot()->entries().at(index.row()).note;
}

QModelIndex FlatTasksModel::indexOfTask(const QUuid &noteId, int lineIndex) const
{
    const qsizetype entry = m_data.snapshot()->indexOfEntry(noteId, lineIndex);
    return entry < 0 ? QModelIndex() : index(int(entry));
}
