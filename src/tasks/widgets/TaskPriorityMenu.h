#pragma once

#include "tasks/TaskPriority.h"

#include <QMenu>

// The priority menu of a task row: high, medium, low and none, each with its
// coloured dot, the task's current priority checked. Choosing an entry
// reports it, also when it is the current one.
class TaskPriorityMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TaskPriorityMenu(TaskPriority current, QWidget *parent = nullptr);

    QAction *actionFor(TaskPriority priority) const;

Q_SIGNALS:
    void priorityChosen(TaskPriority priority);
};
