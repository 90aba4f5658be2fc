#pragma once

#include "TaskItemData.h"

#include <QAbstractItemModel>

class Note;

// The grouped task list of the all-tasks view: one top-level row per note
// with listed tasks (its header), and under it one row per listed task in
// line order. A new snapshot with the same groups and rows only updates
// what reads differently; otherwise the model is reset.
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
    // A task row's entry in the snapshot.
    qsizetype entryOf(const QModelIndex &index) const;
    bool sameShape(const TaskSnapshot &a, const TaskSnapshot &b) const;

    TaskItemData m_data;
};
