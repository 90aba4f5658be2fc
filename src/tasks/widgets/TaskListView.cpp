/*
 * Sets a tree view up as a plain scrolling list and lets the current scroll mode decide how a
 * change of data is answered.
 */
#include "TaskListView.h"

TaskListView::TaskListView(QWidget *parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAnimated(true);
}

void TaskListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // The constructor starts with scrolling by pixels, but the mode can be switched later, so it
    // is read anew on each change.
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        scheduleDelayedItemsLayout();
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}
