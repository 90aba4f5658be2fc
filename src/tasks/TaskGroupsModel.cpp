/*
 * Presents a task snapshot as a tree of two levels, with groups on top and their tasks below. Each
 * note gets a lasting key, and indexes carry keys instead of rows, so a task index still finds its
 * group after groups move. m_rowKeys (row to key) and m_keyRows (key to row) must stay each
 * other's inverse through every change. While setSnapshot() moves groups step by step, m_pending
 * tells which snapshot a row answers from, and groupAt() and entryAt() hide that from the readers.
 */
#include "TaskGroupsModel.h"

// A task row's internal id is its group's key + 1. A group row's has the
// top bit set and the rest spread over the key: views keep persistent
// indexes of expanded groups in a hash of the model, and a hash of indexes
// mixes row and internal id in a way that would pile nearby groups together.
namespace {

constexpr quintptr kGroupBit = quintptr(1) << (sizeof(quintptr) * 8 - 1);

quintptr groupId(quint32 key)
{
    // Adding 1 keeps key 0 from giving a product of 0, and the shift frees the top bit for the
    // group mark. With 64-bit ids key 0 becomes 0xCF1BBCDCBFA53E0A.
    const quintptr mixed = quintptr((quint64(key) + 1) * 0x9E3779B97F4A7C15ull);
    return kGroupBit | (mixed >> 1);
}

} // namespace

TaskGroupsModel::TaskGroupsModel(QObject *parent) : QAbstractItemModel(parent) {}

// A new key is the number of keys so far, so keys run 0, 1, 2 and can index m_keyRows. No key is
// dropped here: a group that leaves and comes back gets its old one.
quint32 TaskGroupsModel::keyOf(Note *note)
{
    auto it = m_keys.constFind(note);
    if (it == m_keys.cend())
        it = m_keys.insert(note, quint32(m_keys.size()));
    return *it;
}

// Rebuilds both maps from the snapshot already in m_data. Groups with keys 2 and 0 give m_rowKeys
// {2, 0} and m_keyRows {1, -1, 0}, where -1 marks a key with no row.
void TaskGroupsModel::placeGroups()
{
    const QList<TaskSnapshot::Group> &groups = m_data.snapshot()->groups();
    m_rowKeys.resize(size_t(groups.size()));
    for (qsizetype row = 0; row < groups.size(); ++row)
        m_rowKeys[size_t(row)] = keyOf(groups.at(row).note);
    m_keyRows.assign(size_t(m_keys.size()), -1);
    placeKeys(0);
}

// Rows before firstRow have not shifted and keep their entries. The resize makes room for keys
// that keyOf() has just handed out.
void TaskGroupsModel::placeKeys(size_t firstRow)
{
    m_keyRows.resize(size_t(m_keys.size()), -1);
    for (size_t row = firstRow; row < m_rowKeys.size(); ++row)
        m_keyRows[m_rowKeys[row]] = int(row);
}

void TaskGroupsModel::setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot)
{
    // Held until the end because m_data lets go of it, while the changed rows are still compared
    // against it.
    const std::shared_ptr<const TaskSnapshot> old = m_data.sharedSnapshot();
    if (old->filter() != snapshot->filter() || old->sortMode() != snapshot->sortMode()) {
        beginResetModel();
        m_data.setSnapshot(std::move(snapshot));
        placeGroups();
        endResetModel();
        return;
    }
    const TaskSnapshotDiff::Plan plan = TaskSnapshotDiff(*old, *snapshot).groups();
    // Groups that stay keep their rows and keys.
    if (plan.changesRows())
        moveGroups(plan, snapshot);
    else
        m_data.setSnapshot(snapshot);
    // Comes after the move, since the indexes it announces must name the final rows.
    updateChangedRows(*old, plan);
}

void TaskGroupsModel::moveGroups(const TaskSnapshotDiff::Plan &plan, std::shared_ptr<const TaskSnapshot> next)
{
    m_pending.start(m_data.sharedSnapshot(), m_data.snapshot()->groups().size());
    // Backwards, because the runs name rows of the old list: with {1, 1} and {4, 5}, taking out 4
    // to 5 first leaves row 1 where the plan expects it.
    for (auto run = plan.removed.crbegin(); run != plan.removed.crend(); ++run) {
        beginRemoveRows({}, int(run->first), int(run->second));
        m_pending.remove(*run);
        // Must precede the erase, which forgets the keys. With -1 in place, parent() of a task
        // index from a removed group gives an invalid index.
        for (qsizetype row = run->first; row <= run->second; ++row)
            m_keyRows[m_rowKeys[size_t(row)]] = -1;
        m_rowKeys.erase(m_rowKeys.begin() + run->first, m_rowKeys.begin() + run->second + 1);
        // Later groups have moved up, and the maps must be right before endRemoveRows() lets views
        // ask again.
        placeKeys(size_t(run->first));
        endRemoveRows();
    }
    // Switched between the two phases: the rows still listed answer from the old snapshot through
    // m_pending, and rows inserted from here on need the new one.
    m_data.setSnapshot(std::move(next));
    const QList<TaskSnapshot::Group> &groups = m_data.snapshot()->groups();
    // Forwards, because these runs name rows of the new list: once everything before a run is in
    // place, its first row is already the final one.
    for (const TaskSnapshotDiff::Run &run : plan.inserted) {
        beginInsertRows({}, int(run.first), int(run.second));
        m_pending.insertNext(run);
        std::vector<quint32> keys;
        for (qsizetype group = run.first; group <= run.second; ++group)
            keys.push_back(keyOf(groups.at(group).note));
        m_rowKeys.insert(m_rowKeys.begin() + run.first, keys.begin(), keys.end());
        placeKeys(size_t(run.first));
        endInsertRows();
    }
    // Rows and the new snapshot's groups now agree, so groupAt() can use the row directly.
    m_pending.finish();
}

void TaskGroupsModel::updateChangedRows(const TaskSnapshot &old, const TaskSnapshotDiff::Plan &plan)
{
    const TaskSnapshot &snapshot = *m_data.snapshot();
    const QList<TaskSnapshot::Group> &groups = snapshot.groups();
    if (snapshot.today() != old.today()) {
        // A new day rates every due date again.
        for (int g = 0; g < groups.size(); ++g) {
            const QModelIndex parent = index(g, 0);
            // An empty group has no last row to name.
            if (groups.at(g).entryCount > 0)
                Q_EMIT dataChanged(index(0, 0, parent), index(int(groups.at(g).entryCount - 1), 0, parent));
        }
    }
    // A kept group has the same row in both snapshots, so g indexes both lists.
    for (const qsizetype g : plan.kept) {
        const TaskSnapshot::Group &before = old.groups().at(g);
        const TaskSnapshot::Group &after = groups.at(g);
        const QModelIndex parent = index(int(g), 0);
        if (!TaskItemData::sameGroup(before, after))
            Q_EMIT dataChanged(parent, parent);
        // Tasks are compared by their offset in the group, as the group may start elsewhere in the
        // entries: with first entries 3 and 5, row 2 compares entry 5 with entry 7. The old group
        // must have at least as many tasks as the new one.
        forEachChangedRun(
            after.entryCount,
            [&](qsizetype row) {
                return !TaskItemData::sameTask(old, before.firstEntry + row, snapshot, after.firstEntry + row);
            },
            [&](qsizetype first, qsizetype last) {
                Q_EMIT dataChanged(index(int(first), 0, parent), index(int(last), 0, parent));
            });
    }
}

// The group number is valid only in the returned snapshot, so callers must use the two together.
const TaskSnapshot &TaskGroupsModel::groupAt(int row, int *group) const
{
    if (m_pending.isActive()) {
        qsizetype index = 0;
        const TaskSnapshot &snapshot = m_pending.at(row, *m_data.snapshot(), &index);
        *group = int(index);
        return snapshot;
    }
    *group = row;
    return *m_data.snapshot();
}

// Takes a task index only; a group's id does not turn back into a key this way.
int TaskGroupsModel::groupRowOfTask(const QModelIndex &index) const
{
    return m_keyRows.at(size_t(index.internalId() - 1));
}

// Entries of all groups lie in one list: row 2 of a group whose first entry is 7 is entry 9.
const TaskSnapshot &TaskGroupsModel::entryAt(const QModelIndex &index, qsizetype *entry) const
{
    int group = 0;
    const TaskSnapshot &snapshot = groupAt(groupRowOfTask(index), &group);
    *entry = snapshot.groups().at(group).firstEntry + index.row();
    return snapshot;
}

QModelIndex TaskGroupsModel::index(int row, int column, const QModelIndex &parent) const
{
    // Views ask for every row of the list on each layout: the bounds are
    // checked here rather than through the virtual counts.
    if (row < 0 || column != 0 || parent.column() > 0)
        return {};
    if (!parent.isValid()) {
        // Checked against m_rowKeys, which follows each step of a move, while the snapshot's own
        // count may be ahead or behind.
        if (size_t(row) >= m_rowKeys.size())
            return {};
        return createIndex(row, column, groupId(m_rowKeys[size_t(row)]));
    }
    if (!isGroup(parent) || row >= rowCount(parent))
        return {};
    return createIndex(row, column, quintptr(m_rowKeys[size_t(parent.row())]) + 1);
}

QModelIndex TaskGroupsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || isGroup(child))
        return {};
    const quint32 key = quint32(child.internalId() - 1);
    // The row is looked up by key at the time of asking, so it is right even if the group moved
    // after the child index was made.
    return createIndex(m_keyRows.at(key), 0, groupId(key));
}

int TaskGroupsModel::rowCount(const QModelIndex &parent) const
{
    // Between the steps of a move the count must match the rows announced so far, which neither
    // snapshot gives.
    if (!parent.isValid())
        return m_pending.isActive() ? int(m_pending.size()) : int(m_data.snapshot()->groups().size());
    if (!isGroup(parent) || parent.column() != 0)
        return 0;
    int group = 0;
    return int(groupAt(parent.row(), &group).groups().at(group).entryCount);
}

int TaskGroupsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

Qt::ItemFlags TaskGroupsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Spares views from looking for children under a task.
    return isGroup(index) ? flags : flags | Qt::ItemNeverHasChildren;
}

bool TaskGroupsModel::isGroup(const QModelIndex &index) const
{
    return index.isValid() && (index.internalId() & kGroupBit);
}

QVariant TaskGroupsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (isGroup(index)) {
        int group = 0;
        const TaskSnapshot &snapshot = groupAt(index.row(), &group);
        return m_data.groupData(snapshot, group, role);
    }
    qsizetype entry = 0;
    const TaskSnapshot &snapshot = entryAt(index, &entry);
    return m_data.taskData(snapshot, entry, role);
}

QHash<int, QByteArray> TaskGroupsModel::roleNames() const
{
    return TaskItemData::roleNames();
}

const ParsedTask *TaskGroupsModel::taskAt(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || isGroup(index))
        return nullptr;
    qsizetype entry = 0;
    const TaskSnapshot &snapshot = entryAt(index, &entry);
    // The pointer leads into the snapshot and must not be kept beyond it.
    return &snapshot.task(snapshot.entries().at(entry));
}

Note *TaskGroupsModel::noteAt(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return nullptr;
    if (isGroup(index)) {
        int group = 0;
        return groupAt(index.row(), &group).groups().at(group).note;
    }
    qsizetype entry = 0;
    return entryAt(index, &entry).entries().at(entry).note;
}

// Takes the snapshot's group number as the row, which holds only while no move is under way; the
// same goes for indexOfTask().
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
    // An entry that belongs to no group has no row in the tree.
    if (e.group < 0)
        return {};
    const TaskSnapshot::Group &group = m_data.snapshot()->groups().at(e.group);
    // The reverse of entryAt(): entry 9 in a group that starts at 7 is row 2.
    return index(int(entry - group.firstEntry), 0, index(e.group, 0));
}
