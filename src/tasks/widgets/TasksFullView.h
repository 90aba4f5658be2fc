#pragma once

#include "TaskDatePopover.h"
#include "TaskGroupHeader.h"
#include "TaskItemRow.h"
#include "tasks/AllTasks.h"
#include "tasks/TaskFilter.h"
#include "tasks/TaskSortMode.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class AppState;
class ContentUnavailableView;
class FlatTasksModel;
class ModelContext;
class QStackedWidget;
class QTreeView;
class QVariantAnimation;
class TaskGroupsModel;
class TaskListDelegate;
class TasksHeader;

// The all-tasks view of the content column: every task of every note, read
// live from the notes' content, with the counts, the sort menu and the
// filter on top, and below either one collapsible group per note or one flat
// list sorted by priority or date. Rows change their task in place; a
// group's open button selects its note. The view keeps no task data of its
// own, and a new view starts from all groups expanded, filter all and sort
// by note.
class TasksFullView : public QWidget
{
    Q_OBJECT

public:
    using TaskFilter = ::TaskFilter;
    using TaskSortMode = ::TaskSortMode;

    TasksFullView(ModelContext *context, AppState *appState, QWidget *parent = nullptr);

    AllTasks *allTasks() const { return m_tasks; }
    TasksHeader *header() const { return m_header; }
    // The list of the current sort mode (grouped or flat) and its delegate.
    QTreeView *list() const;
    TaskListDelegate *delegate() const;
    ContentUnavailableView *emptyState() const { return m_emptyState; }
    bool isShowingEmptyState() const;
    // The open date popover, if any.
    TaskDatePopover *datePopover() const { return m_datePopover; }

    // Rows of the list as it stands.
    QModelIndex indexOfTask(const QUuid &noteId, int lineIndex) const;
    QModelIndex indexOfGroup(const QUuid &noteId) const;

private:
    void applySnapshot();
    void restoreExpansion();
    // Groups that come into the list open unless their note was collapsed.
    void expandInsertedGroups(const QModelIndex &parent, int first, int last);
    void updateEmptyState();
    void followDatePopover();
    void collapsedNotesChanged(const QUuid &noteId);
    void scrollTargetChanged();
    void bringTargetIntoView();
    void taskPartClicked(const QModelIndex &index, TaskItemRow::Part part, const QRect &partRect);
    void groupPartClicked(const QModelIndex &index, TaskGroupHeader::Part part, const QRect &partRect);
    void openPriorityMenu(const QModelIndex &index, const QRect &partRect);
    void openDatePopover(const QModelIndex &index, const QRect &partRect);
    // The task now on a note's line, or null when the line is no longer listed.
    const ParsedTask *currentTask(const QUuid &noteId, int lineIndex);
    const ParsedTask *taskAt(const QModelIndex &index) const;
    Note *noteAt(const QModelIndex &index) const;
    qreal chevronAngle(const QModelIndex &group) const;

    QPointer<AppState> m_appState;
    AllTasks *m_tasks;
    TasksHeader *m_header;
    QStackedWidget *m_stack;
    // One list per layout, each with its own model: switching layouts keeps
    // each list's place and never hands a list a model of the other shape.
    QTreeView *m_groupedList;
    TaskListDelegate *m_groupedDelegate;
    QTreeView *m_flatList;
    TaskListDelegate *m_flatDelegate;
    ContentUnavailableView *m_emptyState;
    TaskGroupsModel *m_groupsModel;
    FlatTasksModel *m_flatModel;
    QPointer<TaskDatePopover> m_datePopover;
    QHash<QUuid, QVariantAnimation *> m_chevronAnimations;
    bool m_groupsWereReset = false;
};
