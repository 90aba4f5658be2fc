#pragma once

#include <QTreeView>

// The list of the all-tasks view: rows drawn by TaskListDelegate, no
// selection, no focus, no branch decoration, groups expanded and collapsed
// by the view rather than by clicks on the tree.
//
// Long lists scroll by rows, so that only the rows on screen are measured.
// In that mode the tree view would measure every row between the top of the
// screen and a changed row to place it; a change is instead answered with a
// fresh layout, which measures nothing until it is drawn.
class TaskListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TaskListView(QWidget *parent = nullptr);

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
};
