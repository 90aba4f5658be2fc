#pragma once

#include "PendingTaskRows.h"
#include "TaskItemData.h"
#include "TaskSnapshotDiff.h"

#include <QAbstractItemModel>
#include <QHash>
#include <vector>

class Note;

// The grouped task list of the all-tasks view: one top-level row per note
// with listed tasks (its header), and under it one row per listed task in
// line order. A new snapshot under the same filter removes the groups of
// the notes that left, moved or changed their lines, inserts those that
// came, moved or changed, and updates the rows that read differently; a
// new filter resets it.
class TaskGroupsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TaskGroupsModel(QObject *parent = nullptr);

    void setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot);
    const TaskSnapshot *snapshot() const { return m_data.snapshot(); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isGroup(const QModelIndex &index) const;
    // The task of a task row; null for a group row.
    const ParsedTask *taskAt(const QModelIndex &index) const;
    // The note of a group or task row.
    Note *noteAt(const QModelIndex &index) const;
    QModelIndex indexOfGroup(const QUuid &noteId) const;
    QModelIndex indexOfTask(const QUuid &noteId, int lineIndex) const;

private:
    void moveGroups(const TaskSnapshotDiff::Plan &plan, std::shared_ptr<const TaskSnapshot> next);
    void updateChangedRows(const TaskSnapshot &old, const TaskSnapshotDiff::Plan &plan);
    // The snapshot and group a group row shows.
    const TaskSnapshot &groupAt(int row, int *group) const;
    // A task row's snapshot and entry.
    const TaskSnapshot &entryAt(const QModelIndex &index, qsizetype *entry) const;
    // Each note keeps one key for as long as the model lives: rows carry
    // it, so that indexes the views keep still find their group after
    // groups above them come or go.
    quint32 keyOf(Note *note);
    // Gives every group row of the snapshot its key.
    void placeGroups();
    // Records the rows of the keys from a row down.
    void placeKeys(size_t firstRow);
    int groupRowOfTask(const QModelIndex &index) const;

    TaskItemData m_data;
    QHash<const Note *, quint32> m_keys;
    std::vector<quint32> m_rowKeys; // each group row's key
    std::vector<int> m_keyRows;     // each key's group row, or -1
    PendingTaskRows m_pending;
};
