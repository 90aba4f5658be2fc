/*
 * Holds the records of one entity that pass the filter, in order, and turns the context's signals
 * into the row signals Qt views expect. A refetch builds the list and the row notes inside a model
 * reset; afterwards single inserts, removals and changes each edit the list in place. The list and
 * the row notes must hold the same records at all times, but a noted row is only a hint that
 * rowOf() checks before trusting it. Placing a record is a binary search, so the list has to stay
 * sorted by the comparison whenever one is set.
 */
#include "LiveQueryModel.h"

#include "ModelContext.h"

#include <QSet>
#include <algorithm>

LiveQueryModel::LiveQueryModel(ModelContext *context, const EntityDescription &entity, Filter filter, LessThan lessThan,
                               QObject *parent, Sorter sorter, QByteArray sortIdentity)
    : QAbstractListModel(parent), m_context(context), m_entity(entity), m_filter(std::move(filter)),
      m_lessThan(std::move(lessThan)), m_sorter(std::move(sorter)), m_sortIdentity(std::move(sortIdentity))
{
    connect(context, &ModelContext::recordInserted, this, &LiveQueryModel::onInserted);
    connect(context, &ModelContext::recordRemoved, this, &LiveQueryModel::onRemoved);
    connect(context, &ModelContext::recordsRemoved, this, &LiveQueryModel::onRemovedMany);
    connect(context, &ModelContext::recordChanged, this, [this](Record *record, int) { onChanged(record); });
    refetch();
}

int LiveQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant LiveQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    Record *record = m_records.at(index.row());
    if (role == RecordRole)
        return QVariant::fromValue<QObject *>(record);
    return m_dataFunction ? m_dataFunction(record, role) : QVariant();
}

QHash<int, QByteArray> LiveQueryModel::roleNames() const
{
    return {{RecordRole, "record"}};
}

int LiveQueryModel::rowOf(const Record *record) const
{
    // A record absent from the notes is not in the list, so the answer is -1 without a search.
    const auto hint = m_rows.find(record);
    if (hint == m_rows.end())
        return -1;
    if (*hint < m_records.size() && m_records.at(*hint) == record)
        return int(*hint);
    // Rows above it came or went since: look again, and after many such
    // looks note where every record stands now.
    if (++m_staleLooks > kStaleLooksBeforeRenumbering) {
        // This clears and refills the hash, so the iterator above is dead afterwards and the row
        // has to be looked up again.
        renumber();
        return int(m_rows.value(record));
    }
    *hint = m_records.indexOf(const_cast<Record *>(record));
    // The search starts at row 0, so finding the record at row 4 counts five rows.
    m_rowsGoneThrough += *hint + 1;
    return int(*hint);
}

void LiveQueryModel::renumber() const
{
    m_staleLooks = 0;
    m_rowsGoneThrough += m_records.size();
    m_rows.clear();
    m_rows.reserve(m_records.size());
    for (qsizetype row = 0; row < m_records.size(); ++row)
        m_rows.insert(m_records.at(row), row);
}

void LiveQueryModel::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    refetch();
}

void LiveQueryModel::setLessThan(LessThan lessThan, Sorter sorter, QByteArray sortIdentity)
{
    m_lessThan = std::move(lessThan);
    m_sorter = std::move(sorter);
    m_sortIdentity = std::move(sortIdentity);
    refetch();
}

void LiveQueryModel::refetch()
{
    beginResetModel();
    m_records.clear();
    // The shared list is already in order, so filtering it is enough and no sort runs here. Once
    // the context is gone neither branch runs and the model ends up empty.
    if (m_context && m_sorter && !m_sortIdentity.isEmpty()) {
        // A stable sort of a part keeps the order the whole has.
        for (Record *r : m_context->sortedAll(m_entity, m_sortIdentity, m_sorter)) {
            if (!m_filter || m_filter(r))
                m_records.append(r);
        }
    } else if (m_context) {
        for (Record *r : m_context->fetchAll(m_entity)) {
            if (!m_filter || m_filter(r))
                m_records.append(r);
        }
        if (m_sorter)
            m_sorter(m_records);
        else if (m_lessThan)
            std::stable_sort(m_records.begin(), m_records.end(), m_lessThan);
    }
    renumber();
    endResetModel();
}

int LiveQueryModel::insertionRow(const Record *record) const
{
    if (!m_lessThan)
        return int(m_records.size());
    // Equal records keep their order of arrival: placing a 2 among 1, 2, 2, 3 gives row 3, after
    // both others. Without a comparison new records go to the end.
    const auto it = std::upper_bound(m_records.cbegin(), m_records.cend(), record, m_lessThan);
    return int(it - m_records.cbegin());
}

void LiveQueryModel::onInserted(Record *record)
{
    // Entities are told apart by address. The last test keeps a record announced twice from
    // getting a second row.
    if (&record->entity() != &m_entity || (m_filter && !m_filter(record)) || m_rows.contains(record))
        return;
    const int row = insertionRow(record);
    beginInsertRows({}, row, row);
    m_records.insert(row, record);
    // The notes of the rows below are now one too low; rowOf() corrects them when asked.
    m_rows.insert(record, row);
    endInsertRows();
}

void LiveQueryModel::onRemoved(Record *record)
{
    const int row = rowOf(record);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_records.removeAt(row);
    m_rows.remove(record);
    endRemoveRows();
}

// Many records at once: the rows are gone through once, and each run of
// neighbouring rows leaves in one step; rows spread over many runs leave
// in one reset.
void LiveQueryModel::onRemovedMany(const QList<Record *> &records)
{
    // Records without a row here are left out, and a record listed twice counts once.
    QSet<const Record *> gone;
    for (const Record *record : records) {
        if (m_rows.contains(record))
            gone.insert(record);
    }
    if (gone.isEmpty())
        return;
    // With rows 2, 3 and 7 gone this holds (2, 2) and (7, 1).
    QList<std::pair<qsizetype, qsizetype>> runs; // first row, row count
    m_rowsGoneThrough += m_records.size();
    for (qsizetype row = 0; row < m_records.size(); ++row) {
        if (!gone.contains(m_records.at(row)))
            continue;
        if (!runs.isEmpty() && runs.last().first + runs.last().second == row)
            ++runs.last().second;
        else
            runs.append({row, 1});
    }
    // The notes go first, so a slot that calls rowOf() during the removal signals gets -1 for
    // these records.
    for (const Record *record : std::as_const(gone))
        m_rows.remove(record);
    if (runs.size() > kMostRunsRemovedApart) {
        beginResetModel();
        m_records.removeIf([&](Record *record) { return gone.contains(record); });
        renumber();
        endResetModel();
        return;
    }
    // From the last run up, so that the rows of the runs above stay where they are.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        // Qt takes the last row inclusively, so the run (2, 2) is announced as rows 2 to 3.
        beginRemoveRows({}, int(run->first), int(run->first + run->second - 1));
        m_records.remove(run->first, run->second);
        endRemoveRows();
    }
}

void LiveQueryModel::onChanged(Record *record)
{
    if (&record->entity() != &m_entity)
        return;
    const int row = rowOf(record);
    const bool belongs = !m_filter || m_filter(record);
    // A write can bring in a record the filter kept out until now.
    if (row < 0) {
        if (belongs)
            onInserted(record);
        return;
    }
    if (!belongs) {
        onRemoved(record);
        return;
    }
    // Comparing with the two neighbours is enough, since only this record changed. A tie with
    // either counts as in order, so equal records don't swap places.
    const bool inOrder = !m_lessThan
        || ((row == 0 || !m_lessThan(record, m_records.at(row - 1)))
            && (row + 1 >= m_records.size() || !m_lessThan(m_records.at(row + 1), record)));
    if (inOrder) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
        return;
    }
    // The record leaves the list while its place is searched, because its new value would break
    // the sorted order the binary search relies on. It is put back before the move is announced,
    // as Qt must see the old layout until then.
    m_records.removeAt(row);
    const int target = insertionRow(record);
    m_records.insert(row, record);
    // Qt counts the destination before the move: moving down lands one further.
    const int destination = target > row ? target + 1 : target;
    // Qt refuses a move of a row onto its own place, so this is reported as a plain change.
    if (destination == row || destination == row + 1) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
        return;
    }
    // With values 1, 2, 3, 4 and the first changed to 3, the search among 2, 3, 4 gives target 2
    // and Qt is told 3; the list becomes 2, 3, 3, 4 with the record at row 2.
    beginMoveRows({}, row, row, {}, destination);
    m_records.move(row, target);
    m_rows.insert(record, target);
    endMoveRows();
    const QModelIndex moved = index(target);
    // A move alone doesn't tell views that the contents changed too.
    Q_EMIT dataChanged(moved, moved);
}
