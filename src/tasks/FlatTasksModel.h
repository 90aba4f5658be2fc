#pragma once

#include "PendingTaskRows.h"
#include "TaskItemData.h"
#include "TaskSnapshotDiff.h"

#include <QAbstractListModel>

class Note;

// The flat task list of the all-tasks view (sorted by priority or by date):
// one row per listed task of a snapshot, in the snapshot's order. A new
// snapshot under the same filter and sort mode removes the rows of the
// tasks that left or moved, inserts those that came or moved, and updates
// the rows that read differently; another filter or sort mode resets it.
class FlatTasksModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FlatTasksModel(QObject *parent = nullptr);

    void setSnapshot(std::shared_ptr<const TaskSnapshot> snapshot);
    const TaskSnapshot *snapshot() const { return m_data.snapshot(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    const ParsedTask *taskAt(const QModelIndex &index) const;
    Note *noteAt(const QModelIndex &index) const;
    QModelIndex indexOfTask(const QUuid &noteId, int lineIndex) const;

private:
    void applyMovePlan(const TaskSnapshotDiff::Plan &plan, std::shared_ptr<const TaskSnapshot> next);
    const TaskSnapshot &snapshotOf(int row, qsizetype *entry) const;

    TaskItemData m_data;
    PendingTaskRows m_pending;
};
